// Fuzz target: a board layout of any bytes, read by the pack compiler on top of a small legend,
// as `pellavine-tool pack build` reads an author's board files.
#include <cstdint>
#include <string>
#include <vector>

// The reader has no dependencies beyond the brick codes, so the target builds it in directly
// (the tools are not part of the fuzzing build).
#include "tools/packc/packc_parse.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<PackLegendEntry> legend;
    PackSource pack;
    std::string error;
    // The same bytes as pack settings, then as a board over a legend of two entries.
    packc_parse_pack_text(text, "pack.txt", &pack, &legend, &error);
    legend.push_back(PackLegendEntry{'r', BRICK_NORMAL, 0xE23A3A});
    legend.push_back(PackLegendEntry{'X', BRICK_INDEST, 0x8A8F99});
    PackBoard board;
    if (packc_parse_board_text(text, "board01.txt", legend, &board, &error)) {
        // A board that parses has only known types in its grid.
        for (auto &row : board.type) {
            for (int8_t t : row) {
                if (packc_brick_type_name(t)[0] == '?') {
                    __builtin_trap();
                }
            }
        }
    }
    return 0;
}
