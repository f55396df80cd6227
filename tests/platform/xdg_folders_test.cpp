// The player's folders: the XDG variables when they are usable, the home folder's defaults
// otherwise, and folders made on demand.
#include "platform/desktop/xdg_folders.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedVariable {
public:
    // The old value is copied into a std::string before setenv or unsetenv runs, because changing
    // the environment may invalidate the pointer that getenv returned. A null value unsets the
    // variable, which is a different case from setting it to "".
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedVariable() {
        if (hadOld_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object. The names used below are
    // string literals.
    const char* name_;
    std::string old_;
    // Tells a variable that was set but empty from one that was not set at all; old_ is empty in
    // both cases.
    bool hadOld_ = false;
};

TEST(XdgFolders, VariableWhenAbsoluteElseHomeDefault) {
    struct Case {
        platform::XdgFolder which;
        const char* variable;
        const char* value;  // nullptr = unset
        const char* expected;
    };
    // An empty or relative value counts as unusable and gives the same result as an unset one. The
    // trailing slash in "/x/data/" must not lead to a doubled separator.
    const Case cases[] = {
        {platform::XdgFolder::Data, "XDG_DATA_HOME", "/x/data", "/x/data/torumerika"},
        {platform::XdgFolder::Data, "XDG_DATA_HOME", "/x/data/", "/x/data/torumerika"},
        {platform::XdgFolder::Data, "XDG_DATA_HOME", nullptr, "/home/p/.local/share/torumerika"},
        {platform::XdgFolder::Data, "XDG_DATA_HOME", "", "/home/p/.local/share/torumerika"},
        {platform::XdgFolder::Data, "XDG_DATA_HOME", "rel/data", "/home/p/.local/share/torumerika"},
        {platform::XdgFolder::Config, "XDG_CONFIG_HOME", "/x/cfg", "/x/cfg/torumerika"},
        {platform::XdgFolder::Config, "XDG_CONFIG_HOME", nullptr, "/home/p/.config/torumerika"},
        {platform::XdgFolder::State, "XDG_STATE_HOME", "/x/st", "/x/st/torumerika"},
        {platform::XdgFolder::State, "XDG_STATE_HOME", nullptr, "/home/p/.local/state/torumerika"},
    };
    ScopedVariable home("HOME", "/home/p");
    for (const Case& c : cases) {
        ScopedVariable variable(c.variable, c.value);
        EXPECT_EQ(platform::xdgGameFolder(c.which), c.expected) << c.variable << "=" << (c.value ? c.value : "(unset)");
    }
    ScopedVariable noData("XDG_DATA_HOME", nullptr);
    // This shadows the HOME set above. Destructors run in reverse order, so this one puts
    // "/home/p" back first and the outer one then restores the real value.
    ScopedVariable noHome("HOME", nullptr);
    // Without HOME the account's own home folder stands in, as the shell would find it.
    const struct passwd* account = ::getpwuid(::getuid());
    // getpwuid returns null when the user has no account entry, so the test stops here before
    // pw_dir is read.
    ASSERT_TRUE(account && account->pw_dir);
    EXPECT_EQ(platform::xdgGameFolder(platform::XdgFolder::Data),
              std::string(account->pw_dir) + "/.local/share/torumerika");
}

TEST(XdgFolders, MakesMissingFoldersAndRefusesAFileInTheWay) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("torumerika-xdg-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path deep = root / "a" / "b" / "torumerika";
    EXPECT_TRUE(platform::makeFolders(deep.string()));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(platform::makeFolders(deep.string()));  // already there
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the next checks.
    std::ofstream(root / "file") << "x";
    EXPECT_FALSE(platform::makeFolders((root / "file" / "torumerika").string()));
    EXPECT_FALSE(platform::makeFolders((root / "file").string()));
    EXPECT_FALSE(platform::makeFolders(""));
    fs::remove_all(root);
}

}  // namespace
