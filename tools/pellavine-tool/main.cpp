// pellavine-tool: inspects, renders and makes .safi pictures, packs and unpacks .esf settings,
// renders boards and compiles board packs.
#include <allegro.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frame/bmp.h"
#include "frame/log.h"
#include "frame/safe_file.h"
#include "saf/saf.h"
#include "tools/pellavine-tool/tool.h"

// Picks a command by the first argument and hands the rest to that command's function, whose
// result becomes the exit status. The other functions here are shared by the commands: one reports
// errors, others read and write whole files or save pictures, and one prepares the graphics
// library. The file helpers print their own message on failure, so a caller only has to pass the
// failure on. tool_init_library must run before a command creates bitmaps or draws SAF pictures.
static const char USAGE[] =
    "usage: pellavine-tool COMMAND ...\n"
    "\n"
    "Pictures (.safi):\n"
    "  safi info FILE\n"
    "      the header, each section, the area map's size and values, every colour key\n"
    "      (material, grid, colours) and, for board files, the board class and brick grid\n"
    "  safi render FILE OUT.bmp [--size WxH] [--double]\n"
    "      draws the picture as the game does: the map doubled with edge smoothing when\n"
    "      --double is given, the areas filled, the edges anti-aliased, the result resized\n"
    "      to WxH (default: the map's own size) and saved as a 32-bit picture\n"
    "  safi map FILE OUT.bmp\n"
    "      saves the area map as an 8-bit picture (pixel value = area value 0 to 4)\n"
    "  safi from-picture IN.bmp OUT.safi\n"
    "      converts a picture (8-bit with a palette, or at most 256 colours) into a SAF\n"
    "      picture with one flat colour key per area; fails when it needs more than the\n"
    "      five area values a file can hold\n"
    "\n"
    "Settings (.esf):\n"
    "  esf pack IN.ini OUT.esf\n"
    "      scrambles a settings text as the game's pack configurations are stored\n"
    "  esf unpack IN.esf\n"
    "      prints the text of a scrambled settings file\n"
    "\n"
    "Boards:\n"
    "  board render PACK BOARD OUT.bmp [--mode 1..5] [--data DIR] [--grid] [--options KEY=VALUE ...]\n"
    "      composes a board of a pack as the game shows it when play starts: background,\n"
    "      board picture, borders, every brick and the bat at rest, at display mode 1 to 5\n"
    "      (default 3), with option values such as \"BRICK EDGES=WEAK\" or BACKGROUNDS=PLAIN\n"
    "\n"
    "Board packs:\n"
    "  pack build SRC_DIR OUT_DIR\n"
    "      compiles a pack written as text layouts (SRC_DIR/pack.txt and board01.txt, ...;\n"
    "      the README describes them) into a pack folder of the game: config.esf,\n"
    "      board_icon.bmp and one .safi file per board\n"
    "\n"
    "Recorded games (.pvr):\n"
    "  replay info FILE\n"
    "      the recording's header: game version, size, pack and board, options, ticks, score\n"
    "  replay verify FILE [--data DIR]\n"
    "      plays the recording without a window as fast as it goes and prints the final\n"
    "      score and tick count and whether they match the file's (exit status 0 or 1)\n"
    "\n"
    "  --help, -h   this text\n"
    "\n"
    "Errors are reported on standard error with a non-zero exit status.\n";

// The result is always 1, so a command can report and leave in one step with return
// tool_error(...). The prefix and the newline are added here, so formats carry neither.
int tool_error(const char *format, ...) {
    fputs("pellavine-tool: ", stderr);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
    return 1;
}

bool tool_read_file(const std::string &path, std::vector<uint8_t> *data) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        tool_error("cannot open %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    data->clear();
    uint8_t buffer[65536];
    size_t n;
    // The file arrives in pieces: 100000 bytes come as 65536 and then 34464.
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) {
        data->insert(data->end(), buffer, buffer + n);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before fclose. After a read error *data still holds the part that was
    // read.
    bool ok = !ferror(f);
    fclose(f);
    if (!ok) {
        tool_error("cannot read %s", path.c_str());
    }
    return ok;
}

// The writer's own line (which step failed and why) goes to standard error, then the tool's.
static bool written_or_told(const std::string &path, int ok) {
    if (!ok) {
        tool_error("cannot write %s", path.c_str());
    }
    return ok != 0;
}

bool tool_write_file(const std::string &path, const std::string &data) {
    FILE *old_log = log_file;
    // The writer reports through the global log_file, so it points at standard error for this one
    // call and is then put back, leaving the caller's log as it was, even if that was null.
    log_file = stderr;
    int ok = write_file_whole(path.c_str(), data.data(), data.size());
    log_file = old_log;
    return written_or_told(path, ok);
}

bool tool_save_picture(const std::string &path, BITMAP *picture, const RGB *palette) {
    FILE *old_log = log_file;
    log_file = stderr;
    int ok = bmp_save(path.c_str(), picture, palette);
    log_file = old_log;
    return written_or_told(path, ok);
}

void tool_init_library() {
    // SYSTEM_NONE starts the library without a window or display, and passing atexit lets it
    // register its own cleanup.
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // Without a display the library knows no 32-bit layout: use the game's 0x00RRGGBB.
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    set_color_depth(32);
    // Loaded pictures keep the depth of their file. A command that wants them converted, as board
    // render does, must set its own mode after this function, or this line would undo it.
    set_color_conversion(COLORCONV_NONE);
    BITMAP *like = create_bitmap_ex(32, 1280, 960);
    create_saf_buffer(like);
    destroy_bitmap(like);
    saf_reset_state();
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fputs(USAGE, stderr);
        return 2;
    }
    if (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h") || !strcmp(argv[1], "help")) {
        fputs(USAGE, stdout);
        return 0;
    }
    if (!strcmp(argv[1], "safi")) {
        // The program and command names are dropped, so the command's function finds its
        // subcommand in argv[0]: for "esf unpack a.esf", argc 4 becomes 2 and argv[0] is "unpack".
        return safi_command(argc - 2, argv + 2);
    }
    if (!strcmp(argv[1], "esf")) {
        return esf_command(argc - 2, argv + 2);
    }
    if (!strcmp(argv[1], "board")) {
        return board_command(argc - 2, argv + 2);
    }
    if (!strcmp(argv[1], "pack")) {
        return pack_command(argc - 2, argv + 2);
    }
    if (!strcmp(argv[1], "replay")) {
        return replay_command(argc - 2, argv + 2);
    }
    tool_error("unknown command '%s' (see pellavine-tool --help)", argv[1]);
    // The 1 from tool_error is dropped on purpose: an unknown command ends with 2, like a missing
    // one.
    return 2;
}
// Allegro requires this macro after main, since on some platforms it supplies the real entry
// point.
END_OF_MAIN()
