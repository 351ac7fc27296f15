// keys_window.h - the window F1 and ? open: every key and click, grouped.
//
// Its lines are the command table's (command_table.h, key_help_groups), so
// it lists what the keys do now. Drawn with the toolkit on the window only,
// never into a cell's raster or an export. Any key or click closes it: one
// on the window itself, or one on a cell (cell_input.h), which then acts as
// ever. It is not modal, so it never keeps the gallery or the zoom from
// taking input, nor the gallery from closing. It is as wide as its longest
// keys and help lines need.
#pragma once

#include <FL/Fl_Double_Window.H>

class keys_window final : public Fl_Double_Window {
public:
    keys_window();
    // Shows the window centred over `over`, on top of it.
    void show_over(const Fl_Window& over);

protected:
    void draw() override;
    int handle(int event) override;

private:
    int label_column_ = 0;  // the keys' column's width, set as the window shows
};
