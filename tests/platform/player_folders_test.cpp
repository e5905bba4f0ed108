// Where the game's files go: the data folder, the player's XDG folders, and the resolver that
// reads from the player's folder first and writes only there.
#include <allegro.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "frame/config.h"
#include "play/progress.h"
#include "frame/options.h"
#include "frame/safe_file.h"
#include "frontend/highscores.h"
#include "frontend/save_points.h"
#include "platform/platform.h"
#include "tests/support/test_support.h"

namespace {

// The position in this list is also the number handed to platform_xdg_folder, so the order must
// follow that function's own numbering: config, data, state.
const char *const XDG_VARS[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};

// Returns the permission bits alone, or -1 when stat fails, so a missing path can never equal an
// expected mode.
int mode_of(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Every entry below dir, with its size, so that a test can tell that nothing was written there.
std::string listing(const std::string &dir) {
    // Find runs inside dir so that the paths are relative, and the sort removes the directory
    // order, so two listings of an unchanged tree compare equal. Permissions are left out, so
    // taking write permission away does not alter a listing.
    return test_run_command("cd '" + dir + "' && find . -printf '%p %s\\n' | sort").output;
}

// The environment, the working folder and the platform's chosen folders belong to the whole
// process, so the fixture saves or clears them around each test. SetUp only prepares folders and
// variables; a test calls platform_setup_folders itself, after arranging the permissions and files
// it wants.
class PlayerFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        char here[4096];
        ASSERT_TRUE(getcwd(here, sizeof(here)));
        cwd_ = here;
        for (const char *v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            const char *value = getenv(v);
            // The value is copied into a string because fresh_folders changes these same
            // variables, after which the pointer from getenv may no longer hold. The last member
            // tells an unset variable from an empty one, which TearDown has to restore
            // differently.
            saved_env_.push_back({v, value ? value : "", value != nullptr});
        }
        fresh_folders();
    }
    void TearDown() override {
        platform_clear_folders();
        for (const Saved &s : saved_env_) {
            if (s.set) {
                setenv(s.name, s.value.c_str(), 1);
            } else {
                unsetenv(s.name);
            }
        }
        remove_folders();
    }
    void remove_folders() {
        // Setting up the platform makes the data folder the working folder, so the process steps
        // out of the tree before it is deleted.
        EXPECT_EQ(chdir(cwd_.c_str()), 0);
        // Tests take write permission away from the data folder, and an ordinary user cannot
        // delete entries from such a folder, so the permission is given back before rm runs.
        std::string cmd = "chmod -R u+w '" + root_ + "' && rm -rf '" + root_ + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    // New empty data, home and XDG folders, the XDG variables pointing into them.
    void fresh_folders() {
        root_ = test_make_temp_dir("folders");
        data_ = root_ + "/data";
        home_ = root_ + "/home";
        ASSERT_EQ(mkdir(data_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(home_.c_str(), 0755), 0);
        setenv("HOME", home_.c_str(), 1);
        // The XDG folders are only named here, not made. A test that wants one creates it, which
        // lets the mode checks tell the game's folders from the player's.
        setenv("XDG_CONFIG_HOME", (root_ + "/xdg/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ + "/xdg/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root_ + "/xdg/state").c_str(), 1);
    }
    // The player's folder a file of the game belongs to when the data folder is read-only.
    std::string xdg_folder_of(const std::string &path) const {
        // For example, "gfx/ball.bmp" is neither the configuration nor the log, so it belongs
        // below xdg/data/pellavine.
        const char *kind = path == "config.ini" ? "config" : path == "log.txt" ? "state" : "data";
        return root_ + "/xdg/" + kind + "/pellavine";
    }

    struct Saved {
        const char *name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved_env_;
    std::string cwd_, root_, data_, home_;
};

// Runs 2 x 4 x 4 = 32 combinations of data folder permission, file location and path, each from a
// new tree, checking first which copy is read and then where a write lands.
TEST_F(PlayerFolders, ReadsPlayerFirstAndWritesToThePlayersFolder) {
    enum Where { IN_PLAYERS, IN_DATA, IN_BOTH, NOWHERE };
    const char *const where_names[] = {"player's folder", "data folder", "both", "nowhere"};
    const char *const paths[] = {"config.ini", "log.txt", "boardpacks/pack5/scores0.lst", "gfx/ball.bmp"};
    for (bool writable : {true, false}) {
        for (int where = IN_PLAYERS; where <= NOWHERE; where++) {
            for (const char *path : paths) {
                SCOPED_TRACE(std::string(path) + ", file in the " + where_names[where] +
                             (writable ? ", writable data folder" : ", read-only data folder"));
                // The platform lets go of the old folders before they are deleted and replaced;
                // the first pass does this to the tree SetUp made.
                platform_clear_folders();
                remove_folders();
                fresh_folders();
                if (where == IN_PLAYERS || where == IN_BOTH) {
                    // The two copies differ in their text, so the read further down shows which
                    // one was opened.
                    test_write_file_in(xdg_folder_of(path), path, "player's");
                }
                if (where == IN_DATA || where == IN_BOTH) {
                    test_write_file_in(data_, path, "data's");
                }
                std::string data_before = listing(data_);
                if (!writable) {
                    // The change is recursive so that subfolders such as boardpacks/pack5 refuse
                    // new files too. It comes after the listing and before the setup, which has to
                    // find the folder in its final state.
                    ASSERT_EQ(std::system(("chmod -R a-w '" + data_ + "'").c_str()), 0);
                }
                ASSERT_EQ(platform_setup_folders(data_.c_str()), 1);
                EXPECT_EQ(platform_player_is_data(), writable ? 1 : 0);

                // Reading: a writable data folder is the player's folder, and whatever the XDG
                // folders hold is not the game's; a read-only one is read after the player's.
                char out[4096];
                int found = platform_resolve_path(path, out, sizeof(out));
                // With the file in both places, a read-only data folder gives the player's copy
                // and a writable one gives the data folder's. With the file only in the player's
                // folder and writable data, both flags are false and nothing is found.
                bool from_players = !writable && (where == IN_PLAYERS || where == IN_BOTH);
                bool from_data = (where == IN_DATA || where == IN_BOTH) && !from_players;
                EXPECT_EQ(found, from_players || from_data ? 1 : 0);
                // A file in the data folder comes back as the relative path it was asked for,
                // since that is the working folder. A path that is not found also comes back
                // unchanged.
                std::string expected = from_players ? xdg_folder_of(path) + "/" + path : path;
                EXPECT_EQ(std::string(out), expected);
                if (found) {
                    FILE *f = platform_fopen(path, "rb");
                    ASSERT_NE(f, nullptr);
                    // Zero-filled and read one byte short of its size, so the text is always
                    // terminated.
                    char text[16] = {};
                    EXPECT_GT(fread(text, 1, sizeof(text) - 1, f), 0u);
                    fclose(f);
                    EXPECT_STREQ(text, from_players ? "player's" : "data's");
                }

                // Writing: beside the data while it is writable, else to the player's folder,
                // whose folders are made for the player alone.
                EXPECT_EQ(platform_write_path(path, out, sizeof(out)), 1);
                std::string target = writable ? path : xdg_folder_of(path) + "/" + path;
                EXPECT_EQ(std::string(out), target);
                EXPECT_EQ(write_file_whole(path, "new", 3), 1);
                EXPECT_EQ(test_read_file(writable ? data_ + "/" + path : target), "new");
                if (!writable) {
                    // Checked for the read-only case alone, because a writable data folder is
                    // where the new file goes.
                    EXPECT_EQ(listing(data_), data_before) << "something was written to the data folder";
                    EXPECT_FALSE(test_file_exists(target + ".tmp"));
                    // Folders the game made are the player's alone; the player's own stay.
                    int made = where == NOWHERE || where == IN_DATA ? 0700 : 0755;
                    EXPECT_EQ(mode_of(xdg_folder_of(path)), made);
                    // The innermost folder is checked as well: for boardpacks/pack5/scores0.lst
                    // that is pack5, while for config.ini it is the same folder as in the check
                    // above.
                    EXPECT_EQ(mode_of(target.substr(0, target.rfind('/'))), made);
                }
            }
        }
    }
}

TEST_F(PlayerFolders, XdgVariablesSetUnsetEmptyOrRelative) {
    const char *const below_home[] = {".config", ".local/share", ".local/state"};
    struct Case {
        const char *label;
        const char *value; // nullptr: unset
        bool used;
    };
    const Case cases[] = {
        {"set", "/somewhere/else", true},
        {"set with a trailing slash", "/somewhere/else/", true},
        {"unset", nullptr, false},
        {"empty", "", false},
        {"relative", "relative/folder", false},
    };
    // One index picks the variable, the platform's folder and the fallback below home. With index
    // 0 and the variable unset, the result is .config/pellavine below home_.
    for (int which = 0; which < PLAYER_FOLDERS; which++) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(XDG_VARS[which]) + " " + c.label);
            if (c.value) {
                setenv(XDG_VARS[which], c.value, 1);
            } else {
                unsetenv(XDG_VARS[which]);
            }
            char out[4096];
            ASSERT_EQ(platform_xdg_folder(which, out, sizeof(out)), 1);
            EXPECT_EQ(std::string(out), c.used ? std::string("/somewhere/else/pellavine")
                                               : home_ + "/" + below_home[which] + "/pellavine");
        }
    }
    // Without HOME the password database's home folder stands in.
    unsetenv("HOME");
    // The loop left this variable set to a relative folder; removing it leaves the fallback to
    // depend on the missing HOME alone.
    unsetenv("XDG_DATA_HOME");
    const passwd *pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    char out[4096];
    ASSERT_EQ(platform_xdg_folder(PLAYER_DATA, out, sizeof(out)), 1);
    EXPECT_EQ(std::string(out), std::string(pw->pw_dir) + "/.local/share/pellavine");
    char tiny[8];
    // Eight bytes cannot hold even "/pellavine", so the call must report failure.
    EXPECT_EQ(platform_xdg_folder(PLAYER_DATA, tiny, sizeof(tiny)), 0);
}

TEST_F(PlayerFolders, APacksFoldersInAnyLetterCaseAreTheOnesMeant) {
    // A pack the player added as Boardpacks/Pack5 is read and keeps its scores there.
    test_write_file_in(root_ + "/xdg/data/pellavine", "Boardpacks/Pack5/config.esf", "pack");
    ASSERT_EQ(std::system(("chmod a-w '" + data_ + "'").c_str()), 0);
    ASSERT_EQ(platform_setup_folders(data_.c_str()), 1);
    std::string pack = root_ + "/xdg/data/pellavine/Boardpacks/Pack5";
    char out[4096];
    EXPECT_EQ(platform_resolve_path("boardpacks/pack5/config.esf", out, sizeof(out)), 1);
    EXPECT_EQ(std::string(out), pack + "/config.esf");
    // scores1.lst does not exist yet, but its folders do under other letter case. The write must
    // land in them, or the pack would be split between Pack5 and a new pack5.
    EXPECT_EQ(platform_write_path("boardpacks/pack5/scores1.lst", out, sizeof(out)), 1);
    EXPECT_EQ(std::string(out), pack + "/scores1.lst");
    // Absolute paths are the player's own choice (the editor's file selector).
    EXPECT_EQ(platform_write_path("/elsewhere/picture.bmp", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "/elsewhere/picture.bmp");
}

TEST_F(PlayerFolders, AFolderThatCannotBeMadeIsReported) {
    // The player's data folder would have to be made inside a file.
    test_write_file(root_ + "/file", "x");
    // A folder cannot be created below a regular file, whatever the user's rights, so this failure
    // also occurs for root.
    setenv("XDG_DATA_HOME", (root_ + "/file").c_str(), 1);
    ASSERT_EQ(std::system(("chmod a-w '" + data_ + "'").c_str()), 0);
    // The setup still succeeds; the failure shows when a path is first needed for writing, and
    // there is no falling back to the data folder.
    ASSERT_EQ(platform_setup_folders(data_.c_str()), 1);
    const std::string before = listing(data_);
    char out[4096];
    EXPECT_EQ(platform_write_path("boardpacks/pack0/save0.lst", out, sizeof(out)), 0);
    EXPECT_EQ(write_file_whole("boardpacks/pack0/save0.lst", "x", 1), 0);
    EXPECT_EQ(listing(data_), before);
}

TEST_F(PlayerFolders, WritableFoldersAndAMissingDataFolder) {
    EXPECT_EQ(platform_folder_is_writable(data_.c_str()), 1);
    test_write_file(root_ + "/file", "x");
    EXPECT_EQ(platform_folder_is_writable((root_ + "/file").c_str()), 0);
    EXPECT_EQ(platform_folder_is_writable((root_ + "/missing").c_str()), 0);
    // No write permission at all counts as read-only, also for root.
    ASSERT_EQ(chmod(data_.c_str(), 0555), 0);
    EXPECT_EQ(platform_folder_is_writable(data_.c_str()), 0);

    EXPECT_EQ(platform_setup_folders((root_ + "/missing").c_str()), 0);
    EXPECT_STREQ(platform_data_folder(), "");
    char out[4096];
    // With no data folder set, the path is handed back as it was given.
    EXPECT_EQ(platform_write_path("config.ini", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "config.ini");

    // A relative data folder is taken from the working folder and becomes it.
    ASSERT_EQ(chdir(root_.c_str()), 0);
    // data_ still has mode 0555 from above, which is why the player's folders checked below are
    // the XDG ones and not the data folder.
    ASSERT_EQ(platform_setup_folders("./data/"), 1);
    EXPECT_EQ(std::string(platform_data_folder()), data_);
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof(here)));
    EXPECT_EQ(std::string(here), data_);
    EXPECT_EQ(std::string(platform_player_folder(PLAYER_CONFIG)), root_ + "/xdg/config/pellavine");
    EXPECT_EQ(std::string(platform_player_folder(PLAYER_STATE)), root_ + "/xdg/state/pellavine");
}

TEST_F(PlayerFolders, ConfigIsReadFromThePlayersFolderFirstAndWrittenThere) {
    test_init_allegro_memory();
    test_write_file_in(data_, "config.ini", "[SCREEN]\nSIZE = 4\nWINDOW = 0\n");
    ASSERT_EQ(std::system(("chmod a-w '" + data_ + "'").c_str()), 0);
    ASSERT_EQ(platform_setup_folders(data_.c_str()), 1);
    // The first run reads the data folder's settings and keeps them in the player's file.
    read_display_settings();
    EXPECT_EQ(cfg_screen_size, 4);
    cfg_screen_size = 2;
    cfg_window = 1;
    ASSERT_EQ(options_write(), 1);
    std::string mine = root_ + "/xdg/config/pellavine/config.ini";
    EXPECT_NE(test_read_file(mine).find("SIZE = 2"), std::string::npos);
    EXPECT_EQ(test_read_file(data_ + "/config.ini"), "[SCREEN]\nSIZE = 4\nWINDOW = 0\n");
    // A value found in neither file, so the 2 read back can only have come from the player's file.
    cfg_screen_size = 3;
    read_display_settings();
    EXPECT_EQ(cfg_screen_size, 2);
    EXPECT_EQ(cfg_window, 1);
    // Allegro's current configuration outlives the test, so it is replaced by zero bytes of data
    // before the next one runs.
    set_config_data("", 0);
}

TEST_F(PlayerFolders, APacksScoresAndSavePointsAreKeptInThePlayersFolder) {
    build_option_table();
    // The difficulty is chosen before any file is touched, as scores2.lst and save2.lst are the
    // files expected for it below.
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_HARD);
    // An installed pack, whose folder nobody may write to.
    test_write_file_in(data_, "boardpacks/pack4/config.esf", "pack");
    ASSERT_EQ(std::system(("chmod -R a-w '" + data_ + "'").c_str()), 0);
    const std::string before = listing(data_);
    ASSERT_EQ(platform_setup_folders(data_.c_str()), 1);
    const std::string pack = root_ + "/xdg/data/pellavine/boardpacks/pack4";

    highscore_defaults();
    snprintf(highscores[0].name, HIGHSCORE_NAME_SIZE, "%s", "ANNA");
    highscores[0].score = 123456;
    write_highscores(4);
    EXPECT_TRUE(test_file_exists(pack + "/scores2.lst"));
    // The table is reset before reading, so the name and score checked next must come from the
    // file and not from memory.
    highscore_defaults();
    read_highscores(4);
    EXPECT_STREQ(highscores[0].name, "ANNA");
    EXPECT_EQ(highscores[0].score, 123456u);

    progress.pack_number = 4;
    progress.board_number = 10;
    write_save_point();
    EXPECT_TRUE(test_file_exists(pack + "/save2.lst"));
    EXPECT_EQ(read_save_points(4), 2);
    EXPECT_EQ(listing(data_), before);
    // The pack existed only in the data folder, so the game had to make this one itself, for the
    // player alone.
    EXPECT_EQ(mode_of(pack), 0700);
}

} // namespace
