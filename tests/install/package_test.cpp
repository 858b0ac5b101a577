// The Debian package as a user gets it: made by cpack into a scratch folder,
// checked by lintian, unpacked with dpkg -x, and its programs run from there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "shell.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"

namespace {

const std::string Source = INSTALL_SOURCE_DIR;
const std::string Scratch = std::string(INSTALL_SCRATCH_DIR) + "/package";
// Where dpkg-deb -x unpacks the package; installed paths such as /usr/bin/glyphsheet are looked up
// under it.
const std::string Root = Scratch + "/root";
const std::string Doc = Root + "/usr/share/doc/chars2inc";

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

class DebianPackage : public ::testing::Test {
protected:
    // Runs once before the suite's tests and prepares the one package they share. It never fails
    // by itself: a missing tool sets SkipReason, a failing step sets Failure and stops there, and
    // SetUp turns either into a skip or a failure of every test.
    static void SetUpTestSuite() {
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "dpkg"}) {
            if (!HaveProgram(tool)) {
                SkipReason = std::string(tool) + " is not installed (Debian package dpkg-dev): no package is built here";
                return;
            }
        }
        // The package installs the gzipped manual pages, so without them no package is built at
        // all.
        if (!Exists(std::string(INSTALL_BUILD_DIR) + "/doc/chars2inc.1.gz")) {
            SkipReason = "the manual pages were not built (scdoc is missing): no package is built here";
            return;
        }
        // Deleting the scratch folder first leaves only this run's package for the ls below, and
        // cpack runs from inside it so its working files stay there.
        ShellResult made = RunShell("rm -rf " + ShellQuote(Scratch) + " && mkdir -p " + ShellQuote(Scratch) +
                                    " && cd " + ShellQuote(Scratch) + " && " + ShellQuote(INSTALL_CPACK) +
                                    " -G DEB -B " + ShellQuote(Scratch + "/out") + " --config " +
                                    ShellQuote(std::string(INSTALL_BUILD_DIR) + "/CPackConfig.cmake") + " 2>&1");
        if (made.Status != 0) {
            Failure = "cpack failed:\n" + made.Output;
            return;
        }
        ShellResult found = RunShell("ls " + ShellQuote(Scratch + "/out") + "/chars2inc_*.deb");
        // Exactly one path is wanted, so the first newline must be the last character. With two
        // packages, "a.deb\nb.deb\n", the first newline is at 5, and 6 is not the length 12; an
        // empty listing fails too.
        if (found.Status != 0 || found.Output.empty() || found.Output.find('\n') + 1 != found.Output.size()) {
            Failure = "cpack made no single chars2inc_*.deb:\n" + made.Output + found.Output;
            return;
        }
        // The path without ls's trailing newline.
        Package = found.Output.substr(0, found.Output.size() - 1);
        ShellResult unpacked = RunShell("dpkg-deb -x " + ShellQuote(Package) + " " + ShellQuote(Root) + " 2>&1");
        if (unpacked.Status != 0) Failure = "dpkg-deb -x failed:\n" + unpacked.Output;
    }

    void SetUp() override {
        if (!SkipReason.empty()) GTEST_SKIP() << SkipReason;
        ASSERT_EQ("", Failure);
    }

    // A control field's value with dpkg-deb's trailing newlines removed; newlines inside it, as in
    // a long Description, stay.
    static std::string Field(const std::string& name) {
        ShellResult field = RunShell("dpkg-deb -f " + ShellQuote(Package) + " " + name);
        while (!field.Output.empty() && field.Output.back() == '\n') field.Output.pop_back();
        return field.Output;
    }

    static std::string SkipReason, Failure, Package;
};

std::string DebianPackage::SkipReason, DebianPackage::Failure, DebianPackage::Package;

TEST_F(DebianPackage, LintianReportsNoErrors) {
    if (!HaveProgram("lintian")) GTEST_SKIP() << "lintian is not installed (Debian package lintian)";
    ShellResult checked = RunShell("lintian " + ShellQuote(Package) + " 2>&1");
    // lintian marks errors with lines starting "E: ". This check finds one after a newline and the
    // next finds one at the very start, where rfind from position 0 gives 0 only for a prefix.
    EXPECT_EQ(std::string::npos, checked.Output.find("\nE: ")) << checked.Output;
    EXPECT_NE(0u, checked.Output.rfind("E: ", 0)) << checked.Output;
    EXPECT_EQ(0, checked.Status) << checked.Output;
}

TEST_F(DebianPackage, DescribesItself) {
    ShellResult architecture = RunShell("dpkg --print-architecture");
    EXPECT_EQ("chars2inc", Field("Package"));
    EXPECT_EQ(INSTALL_VERSION, Field("Version"));
    // dpkg --print-architecture keeps its newline and Field drops it, hence the added one.
    EXPECT_EQ(architecture.Output, Field("Architecture") + "\n");
    EXPECT_EQ("electronics", Field("Section"));
    EXPECT_NE(std::string::npos, Field("Maintainer").find('<')) << Field("Maintainer");
    // From the libraries glyphsheet links; the converter is static.
    EXPECT_NE(std::string::npos, Field("Depends").find("libc6")) << Field("Depends");
    EXPECT_NE(std::string::npos, Field("Depends").find("libstdc++")) << Field("Depends");
    // A newline after the synopsis line means a long description follows.
    EXPECT_NE(std::string::npos, Field("Description").find('\n')) << "no long description";
}

TEST_F(DebianPackage, InstallsEachFileWhereItIsLookedFor) {
    struct Case { const char* installed; const char* fromSource; };  // fromSource: only when it exists
    const Case cases[] = {
        {"/usr/bin/chars2inc", nullptr},
        {"/usr/bin/glyphsheet", nullptr},
        {"/usr/share/man/man1/chars2inc.1.gz", nullptr},
        {"/usr/share/man/man1/glyphsheet.1.gz", nullptr},
        {"/usr/share/bash-completion/completions/glyphsheet", nullptr},
        {"/usr/share/doc/chars2inc/README.md", nullptr},
        {"/usr/share/doc/chars2inc/copyright", nullptr},
        {"/usr/share/doc/chars2inc/changelog.gz", nullptr},
        {"/usr/share/doc/chars2inc/examples/Chars.raw", nullptr},
        {"/usr/share/doc/chars2inc/examples/Chars.inc", nullptr},
        {"/usr/share/doc/chars2inc/LICENSE", "/LICENSE"},
        {"/usr/share/doc/chars2inc/examples/avr", "/examples/avr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed);
        // LICENSE and examples/avr are expected in the package only when the source tree has them.
        if (c.fromSource && !Exists(Source + c.fromSource)) continue;
        EXPECT_TRUE(Exists(Root + c.installed));
    }
}

TEST_F(DebianPackage, InstalledConverterConvertsTheSample) {
    const std::string work = Scratch + "/run";
    // Chars.inc is removed before the converter runs so that a file from an earlier run cannot
    // pass the comparison; the converter's standard output goes to chart.txt.
    ShellResult run = RunShell("mkdir -p " + ShellQuote(work) + " && cd " + ShellQuote(work) + " && cp " +
                               ShellQuote(Doc + "/examples/Chars.raw") + " . && rm -f Chars.inc && " +
                               ShellQuote(Root + "/usr/bin/chars2inc") + " >chart.txt");
    EXPECT_EQ(0, run.Status);
    EXPECT_EQ(ReadFileBytes(Source + "/examples/Chars.inc"), ReadFileBytes(work + "/Chars.inc"));
}

TEST_F(DebianPackage, InstalledGlyphsheetRuns) {
    const std::string glyphsheet = ShellQuote(Root + "/usr/bin/glyphsheet");
    ShellResult help = RunShell(glyphsheet + " --help");
    EXPECT_EQ(0, help.Status);
    EXPECT_NE(std::string::npos, help.Output.find("glyphsheet import")) << help.Output;
    // --version is checked only when the help mentions it.
    if (help.Output.find("--version") != std::string::npos) {
        ShellResult version = RunShell(glyphsheet + " --version");
        EXPECT_EQ(0, version.Status);
        EXPECT_NE(std::string::npos, version.Output.find(INSTALL_VERSION)) << version.Output;
    }
}

}  // namespace
