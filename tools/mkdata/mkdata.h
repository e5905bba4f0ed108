// The data generator's shared declarations: each generator module registers itself here.
#pragma once

#include <string>

// A generator writes its files under out_dir (the game folder) and returns 1 on success.
// It must be deterministic: the same sources give the same bytes on every run.
using DataGeneratorFn = int (*)(const std::string &out_dir);

// Registers a generator; generators run in order of their names.
int register_data_generator(const char *name, DataGeneratorFn fn);

#define MKDATA_GENERATOR(name, fn) static const int mkdata_registered_##fn = register_data_generator(name, fn)

// Creates the folders of a path below out_dir (for "gfx/title/sun.safi", gfx/ and gfx/title/).
void mkdata_make_dirs(const std::string &out_dir, const std::string &relative_file);
