// Where glyphsheet's output goes, for every kind of thing that may stand at
// the output name, against each command: the bytes arrive where `cp` or a
// shell redirection would put them, and nothing else in the folder changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/support/fonts.h"
#include "tests/support/messages.h"

using glyphsheet::RunGlyphsheet;

namespace fs = std::filesystem;

namespace {

const std::string ExamplesFolder = GLYPHSHEET_EXAMPLES_DIR;

struct CommandRow {
    const char* name;
    std::vector<std::string> args;  // all but -o NAME
    const char* extension;          // of the output name
};

const CommandRow Commands[] = {
    {"import", {"import", "font.bdf"}, ".raw"},
    {"export", {"export", "Chars.raw", "--scale", "2"}, ".pgm"},
    {"preview", {"preview", "Chars.inc", "--scale", "1"}, ".bmp"},
};

struct RunResult {
    int Status;
    std::string Err;
};


RunResult RunCommand(const CommandRow& command, const std::string& output) {
    std::vector<std::string> args = command.args;
    args.push_back("-o");
    args.push_back(output);
    std::ostringstream out, err;
    RunResult result;
    result.Status = RunGlyphsheet(args, out, err);
    result.Err = err.str();
    return result;
}

// A description of every entry of the folder, one level down into folders:
// kind, permission bits, and the bytes or the link's text.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::u8path(folder))) {
        const fs::file_status status = fs::symlink_status(entry.path());
        std::string description = std::to_string(static_cast<int>(status.type())) + " " +
                                  std::to_string(static_cast<int>(status.permissions())) + " ";
        if (fs::is_symlink(status)) {
            description += fs::read_symlink(entry.path()).u8string();
        } else if (fs::is_regular_file(status)) {
            description += ReadFileBytes(entry.path().u8string());
        }
        entries[entry.path().lexically_relative(fs::u8path(folder)).u8string()] = description;
    }
    return entries;
}

// The names whose entries differ, for the failure message.
std::string Differences(const std::map<std::string, std::string>& after,
                        const std::map<std::string, std::string>& before) {
    std::string names;
    for (const auto& entry : after) {
        const auto was = before.find(entry.first);
        if (was == before.end()) {
            names += " new:" + entry.first;
        } else if (was->second != entry.second) {
            names += " changed:" + entry.first;
        }
    }
    for (const auto& entry : before) {
        if (!after.count(entry.first)) names += " gone:" + entry.first;
    }
    return names;
}

std::string KindAndMode(const std::string& description) {
    return description.substr(0, description.find(' ', description.find(' ') + 1));
}

#ifndef _WIN32
mode_t Umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

mode_t ModeOf(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// Runs the command in a child process as the given user and group (the
// group's only member), as root can. Returns -1 with reason set when the
// child could not become them or reach the files.
int RunAs(uid_t user, gid_t group, const CommandRow& command, const std::string& output, std::string& err,
          std::string& reason) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        reason = "no pipe";
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        if (setgroups(1, &group) != 0 || setgid(group) != 0 || setuid(user) != 0) _exit(100);
        if (access(".", W_OK | X_OK) != 0 || access(command.args[1].c_str(), R_OK) != 0) _exit(101);
        const RunResult result = RunCommand(command, output);
        if (write(pipeFds[1], result.Err.data(), result.Err.size()) < 0) _exit(102);
        _exit(result.Status);
    }
    close(pipeFds[1]);
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) err.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code >= 100) {
        reason = code == 101 ? "that user cannot reach the scratch folder" : "could not become that user";
        return -1;
    }
    return code;
}

// Runs the command as the user nobody in a child process, when we are root:
// root may replace a write-protected file, so only another user shows the case.
// Returns -1 with reason set when that cannot be shown here.
int RunAsPlainUser(const CommandRow& command, const std::string& output, std::string& err, std::string& reason) {
    if (geteuid() != 0) {
        const RunResult result = RunCommand(command, output);
        err = result.Err;
        return result.Status;
    }
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) {
        reason = "no user nobody to drop privileges to";
        return -1;
    }
    return RunAs(nobody->pw_uid, nobody->pw_gid, command, output, err, reason);
}
#endif

class OutputFile : public ScratchTest {
protected:
    void WriteInputs() {
        WriteFileBytes("font.bdf", TestFontBdf);
        WriteFileBytes("Chars.raw", ReadFileBytes(ExamplesFolder + "/Chars.raw"));
        WriteFileBytes("Chars.inc", ReadFileBytes(ExamplesFolder + "/Chars.inc"));
    }
    // What each command writes to a plain new file.
    std::string Expected(const CommandRow& command) {
        const std::string name = std::string("reference") + command.extension;
        const RunResult result = RunCommand(command, name);
        EXPECT_EQ(result.Status, 0) << result.Err;
        const std::string bytes = ReadFileBytes(name);
        fs::remove(name);
        return bytes;
    }
};

// What stands at the output name before the run, and what must hold after it.
struct OutputKind {
    const char* name;
    // Makes the thing at output; returns false with a reason if it cannot here.
    std::function<bool(const std::string& output, std::string& reason)> prepare;
    // The file whose bytes must be the command's output ("" when it must fail).
    std::function<std::string(const std::string& output)> written;
    const char* error;  // after "glyphsheet: cannot write OUTPUT: ", or null
};

}  // namespace

TEST_F(OutputFile, EveryKindOfOutputAgainstEveryCommand) {
    WriteInputs();
    const std::string longName(251, 'n');  // with the extension, 255 bytes: the longest a name may be
    std::vector<std::string> skipped;
    const auto same = [](const std::string& output) { return output; };
    std::vector<OutputKind> kinds = {
        {"new file", [](const std::string&, std::string&) { return true; }, same, nullptr},
        {"regular file",
         [](const std::string& output, std::string&) {
             WriteFileBytes(output, "old contents");
#ifndef _WIN32
             chmod(output.c_str(), 0640);
#endif
             return true;
         },
         same, nullptr},
        // Longer than any output: a file written over in place, not cut, would
        // keep its old tail.
        {"longer regular file",
         [](const std::string& output, std::string&) {
             WriteFileBytes(output, std::string(200000, 'x'));
             return true;
         },
         same, nullptr},
        {"255-byte name",
         [](const std::string& output, std::string&) {
             WriteFileBytes(output, "old contents");
             return true;
         },
         same, nullptr},
        {"folder",
         [](const std::string& output, std::string&) {
             fs::create_directory(fs::u8path(output));
             return true;
         },
         [](const std::string&) { return std::string(); }, "Is a directory"},
        {"missing folder", [](const std::string&, std::string&) { return true; },
         [](const std::string&) { return std::string(); }, "the folder missing does not exist"},
        {"write-protected file",
         [](const std::string& output, std::string&) {
             WriteFileBytes(output, "old contents");
             fs::permissions(fs::u8path(output), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return true;
         },
         [](const std::string&) { return std::string(); }, "it is write-protected"},
#ifndef _WIN32
        {"symbolic link",
         [](const std::string& output, std::string&) {
             WriteFileBytes(output + ".target", "old target");
             chmod((output + ".target").c_str(), 0600);
             fs::create_symlink(output + ".target", output);
             return true;
         },
         [](const std::string& output) { return output + ".target"; }, nullptr},
        {"dangling symbolic link",
         [](const std::string& output, std::string&) {
             fs::create_symlink(output + ".new", output);
             return true;
         },
         [](const std::string& output) { return output + ".new"; }, nullptr},
        {"write-protected file, as root",
         [](const std::string& output, std::string& reason) {
             // As cp does, root may replace it; the new file is as protected.
             if (geteuid() != 0) {
                 reason = "only root may replace a write-protected file";
                 return false;
             }
             WriteFileBytes(output, "old contents");
             chmod(output.c_str(), 0444);
             return true;
         },
         same, nullptr},
        {"character device",
         [](const std::string& output, std::string& reason) {
             // /dev/null's numbers; as root the node is ours to make, in the scratch folder.
             if (mknod(output.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return true;
             reason = "mknod needs root";
             return false;
         },
         [](const std::string&) { return std::string(); }, nullptr},
        {"FIFO",
         [](const std::string& output, std::string&) { return mkfifo(output.c_str(), 0644) == 0; },
         [](const std::string&) { return std::string(); }, nullptr},
#endif
    };
    for (const CommandRow& command : Commands) {
        const std::string expected = Expected(command);
        ASSERT_FALSE(expected.empty());
        for (const OutputKind& kind : kinds) {
            SCOPED_TRACE(std::string(command.name) + " to " + kind.name);
            const std::string base = std::string(kind.name) == "255-byte name" ? longName : command.name + std::string("-out");
            const std::string output =
                (std::string(kind.name) == "missing folder" ? "missing/" : "") + base + command.extension;
            std::string reason;
            if (!kind.prepare(output, reason)) {
                skipped.push_back(std::string(kind.name) + ": " + reason);
                continue;
            }
            const std::map<std::string, std::string> before = Snapshot(Folder);
            const std::string written = kind.written(output);
            const bool isFifo = std::string(kind.name) == "FIFO";
            std::string fromFifo;
            std::thread reader;
            if (isFifo) {
                reader = std::thread([&] { fromFifo = ReadFileBytes(output); });
            }
            RunResult result;
#ifndef _WIN32
            if (std::string(kind.name) == "write-protected file") {
                chmod(Folder.c_str(), 0777);  // a folder the plain user may write in
                result.Status = RunAsPlainUser(command, output, result.Err, reason);
                chmod(Folder.c_str(), 0755);
                if (result.Status < 0) {
                    skipped.push_back(std::string(kind.name) + ": " + reason);
                    fs::remove(output);
                    continue;
                }
            } else {
                result = RunCommand(command, output);
            }
#else
            result = RunCommand(command, output);
#endif
#ifndef _WIN32
            if (isFifo) {
                // Should the run not have opened the FIFO, a writer of our own
                // ends the reader's wait, so that the test fails, not hangs.
                const int unblock = open(output.c_str(), O_WRONLY | O_NONBLOCK);
                if (unblock >= 0) close(unblock);
            }
#endif
            if (reader.joinable()) reader.join();
            const std::map<std::string, std::string> after = Snapshot(Folder);
            if (kind.error) {
                EXPECT_EQ(result.Status, 1);
                EXPECT_EQ(WithoutWarnings(result.Err), "glyphsheet: cannot write " + output + ": " + kind.error + "\n");
                EXPECT_EQ(Differences(after, before), "");
            } else {
                EXPECT_EQ(result.Status, 0) << result.Err;
                EXPECT_EQ(WithoutWarnings(result.Err), "");
                if (isFifo) {
                    EXPECT_TRUE(fromFifo == expected);
                }
                if (!written.empty()) {
                    EXPECT_TRUE(ReadFileBytes(written) == expected) << written;
                }
                // Every other entry as it was; the written file keeps its mode.
                std::map<std::string, std::string> left = after, right = before;
                left.erase(written);
                right.erase(written);
                EXPECT_EQ(Differences(left, right), "") << "beside " << written;
                if (!written.empty() && before.count(written)) {
                    EXPECT_EQ(KindAndMode(after.at(written)), KindAndMode(before.at(written)));
                }
#ifndef _WIN32
                if (!written.empty() && !before.count(written)) {
                    EXPECT_EQ(ModeOf(written) & 07777, 0666 & ~Umask());
                }
#endif
            }
            for (const std::string& name : FolderEntries(Folder)) {
                EXPECT_FALSE(IsTemporaryName(name)) << name;
            }
            // Clean up for the next command's run of this kind.
            std::error_code ignored;
            fs::permissions(fs::u8path(output), fs::perms::owner_all, fs::perm_options::add, ignored);
            fs::remove_all(fs::u8path(output), ignored);
            if (!written.empty()) fs::remove(fs::u8path(written), ignored);
        }
    }
    if (!skipped.empty()) {
        std::string reasons;
        for (const std::string& s : skipped) reasons += "\n  " + s;
        GTEST_SKIP() << "these output kinds could not be shown here:" << reasons;
    }
}

// Each run's temporary file has a name of its own: runs that write one output
// at the same time never take each other's file, and the last one stands whole.
// Windows refuses to rename over a file while any handle to it is open, so
// there a run may be refused, cleanly, while the other looks at the file.
TEST_F(OutputFile, RunsWritingOneOutputAtOnceDoNotCollide) {
    WriteInputs();
    const CommandRow& command = Commands[0];
    const std::string expected = Expected(command);
    const int runsPerThread = 10;
    std::vector<RunResult> results(2 * runsPerThread);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < runsPerThread; ++i) results[t * runsPerThread + i] = RunCommand(command, "same.raw");
        });
    }
    for (std::thread& thread : threads) thread.join();
    int succeeded = 0;
    for (const RunResult& result : results) {
#ifdef _WIN32
        if (result.Status == 1) {
            EXPECT_EQ(WithoutWarnings(result.Err),
                      "glyphsheet: cannot write same.raw: Permission denied\n");
            continue;
        }
#endif
        EXPECT_EQ(result.Status, 0) << result.Err;
        succeeded += result.Status == 0;
    }
    EXPECT_GT(succeeded, 0);
    EXPECT_TRUE(ReadFileBytes("same.raw") == expected);
    for (const std::string& name : FolderEntries(Folder)) {
        EXPECT_FALSE(IsTemporaryName(name)) << name;
    }
}

// An output in a folder whose path is longer than Windows' old MAX_PATH (260):
// written new, then replaced, and read again as an input, on both targets.
TEST_F(OutputFile, WritesIntoAFolderOfAnyPathLength) {
    WriteInputs();
    const std::string part(120, 'd');
    const std::string folder = part + "1/" + part + "2/" + part + "3";
    fs::path top = fs::absolute(fs::u8path(Folder)) / fs::u8path(part + "1");
#ifdef _WIN32
    // The test's own calls need the long-path prefix; glyphsheet must not.
    top = fs::path(L"\\\\?\\" + top.make_preferred().wstring());
#endif
    fs::create_directories(top / fs::u8path(part + "2") / fs::u8path(part + "3"));
    const std::string output = folder + "/sheet.raw";
    ASSERT_GT(fs::absolute(fs::u8path(Folder)).u8string().size() + output.size(), 300u);
    for (const char* run : {"new", "replaced"}) {
        SCOPED_TRACE(run);
        const RunResult result = RunCommand(Commands[0], output);
        EXPECT_EQ(result.Status, 0) << result.Err;
    }
    // Read back through glyphsheet itself, as the input of an export.
    std::ostringstream out, err;
    EXPECT_EQ(RunGlyphsheet({"export", output, "-o", "back.pgm", "--scale", "1"}, out, err), 0) << err.str();
    std::ostringstream out2, err2;
    EXPECT_EQ(RunGlyphsheet({"import", "font.bdf", "-o", "short.raw"}, out2, err2), 0) << err2.str();
    std::ostringstream out3, err3;
    EXPECT_EQ(RunGlyphsheet({"export", "short.raw", "-o", "short.pgm", "--scale", "1"}, out3, err3), 0) << err3.str();
    EXPECT_TRUE(ReadFileBytes("back.pgm") == ReadFileBytes("short.pgm"));
    std::error_code ignored;
    fs::remove_all(top, ignored);
}

// As cp refuses to copy a file onto itself, every name that reaches an input
// is refused as the output, and the input stays as it was.
TEST_F(OutputFile, RefusesAnOutputThatIsAnInput) {
    WriteInputs();
    struct SameCase {
        const char* name;
        std::vector<std::string> args;  // the output last
        const char* input;
    };
    const SameCase cases[] = {
        {"import, the font itself", {"import", "font.bdf", "-o", "font.bdf"}, "font.bdf"},
        {"import, through ./", {"import", "font.bdf", "-o", "./font.bdf"}, "font.bdf"},
        {"import, the map", {"import", "font.bdf", "--map", "map.txt", "-o", "map.txt"}, "map.txt"},
        {"export, a hard link", {"export", "Chars.raw", "-o", "hard.pgm"}, "Chars.raw"},
#ifndef _WIN32
        {"preview, a symbolic link", {"preview", "Chars.inc", "-o", "link.bmp"}, "Chars.inc"},
#endif
    };
    WriteFileBytes("map.txt", "0x41 U+0041\n");
    fs::create_hard_link("Chars.raw", "hard.pgm");
#ifndef _WIN32
    fs::create_symlink("Chars.inc", "link.bmp");
#endif
    for (const SameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<std::string, std::string> before = Snapshot(Folder);
        std::ostringstream out, err;
        EXPECT_EQ(RunGlyphsheet(c.args, out, err), 1);
        EXPECT_EQ(err.str(), "glyphsheet: " + c.args.back() + ": the same file as the input " + c.input +
                                 "; name another output\n");
        EXPECT_EQ(Differences(Snapshot(Folder), before), "");
    }
}

#ifndef _WIN32
// What cp keeps of a file it writes over: the owner, the group, the mode and
// every link. Where the rename of a new file cannot keep them, the new bytes
// go into the file itself, whole, and its longer old tail is cut.
TEST_F(OutputFile, KeepsOwnerGroupModeAndLinksAsCpDoes) {
    WriteInputs();
    const CommandRow& command = Commands[0];
    const std::string expected = Expected(command);
    const std::string old(200000, 'x');
    struct KeepCase {
        const char* name;
        bool asGroupMember;  // run as a member of the file's group, not its owner (root only)
        bool hardLink;
    };
    const KeepCase cases[] = {
        {"a second hard link", false, true},
        {"a team's file, by a member of the team", true, false},
        {"a team's file with a second link", true, true},
    };
    const uid_t owner = 1001, member = 1002;
    const gid_t team = 5000;
    std::vector<std::string> skipped;
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asGroupMember && geteuid() != 0) {
            skipped.push_back(std::string(c.name) + ": only root can make another's file");
            continue;
        }
        WriteFileBytes("team.raw", old);
        if (c.hardLink) {
            ASSERT_EQ(link("team.raw", "other-name.raw"), 0);
        }
        if (c.asGroupMember) {
            ASSERT_EQ(chown("team.raw", owner, team), 0);
            ASSERT_EQ(chmod("team.raw", 0660), 0);
            chmod(Folder.c_str(), 0777);  // the member may make files beside it
        }
        struct stat before;
        ASSERT_EQ(stat("team.raw", &before), 0);
        std::string err, reason;
        int status = 0;
        if (c.asGroupMember) {
            status = RunAs(member, team, command, "team.raw", err, reason);
            chmod(Folder.c_str(), 0755);
        } else {
            const RunResult result = RunCommand(command, "team.raw");
            status = result.Status;
            err = result.Err;
        }
        if (status < 0) {
            skipped.push_back(std::string(c.name) + ": " + reason);
        } else {
            EXPECT_EQ(status, 0) << err;
            struct stat after;
            ASSERT_EQ(stat("team.raw", &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_nlink, before.st_nlink);
            EXPECT_TRUE(ReadFileBytes("team.raw") == expected);
            if (c.hardLink) {
                EXPECT_TRUE(ReadFileBytes("other-name.raw") == expected);
            }
        }
        for (const std::string& name : FolderEntries(Folder)) {
            EXPECT_FALSE(IsTemporaryName(name)) << name;
        }
        fs::remove("team.raw");
        fs::remove("other-name.raw");
    }
    if (!skipped.empty()) {
        std::string reasons;
        for (const std::string& s : skipped) reasons += "\n  " + s;
        GTEST_SKIP() << "these cases could not be shown here:" << reasons;
    }
}
#endif
