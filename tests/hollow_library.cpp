// hollow_library.cpp - a shared library that loads but holds none of the
// functions of the libraries florama-tool opens on first use. Put in their
// place under their names (tool_test.py), it stands for a broken or too
// old copy of one.
extern "C" {
int florama_hollow_library = 0;
}
