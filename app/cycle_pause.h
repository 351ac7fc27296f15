// cycle_pause.h - stopping and restarting the replacement cycle (key P).
//
// While app.cycle.paused is set no replacement step changes a cell, but for
// the generations asked for with N (gallery_cycle.h): pausing gives up the
// bred pictures still being painted (cell_pictures.h), and a step that
// starts parks the cycle, arming no next step. Ending the pause re-arms a
// parked cycle at once; a step armed already (or one waiting for the
// painters) goes on as usual, so one step at most is ever pending. Clicks,
// keys and the zoom work as usual while paused, and the gallery's title says
// " (paused)" (gallery_title.h).
// Pausing or resuming ends a generation on demand (gallery_cycle.h).
// Ending the pause of a browsed file ends the browsing (genome_browser.h),
// so breeding starts from what is on screen.
#pragma once

// P over the gallery or the zoom: pauses or resumes. Nothing happens while
// app.cycle.busy is set (the gallery is being filled).
void toggle_pause();
void set_paused(bool paused);
// For the replacement step: true, with the cycle parked, when paused.
bool park_if_paused();
// Re-arms a cycle that parked (paused, or with every cell locked) unless
// it is paused.
void resume_parked_cycle();
