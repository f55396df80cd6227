#pragma once
// Machines of a test's own on this host: network namespaces joined by a bridge on a private
// 10.201.X.0/24 that no other host can reach. The host is 10.201.X.1, machine k is 10.201.X.(10+k).
// Everything is named after the test's pid, so that what a killed test left behind is found and
// removed by the next one, and nothing of another test running beside it is touched.

#include "server/server_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace servertest {

class PrivateNetwork {
public:
    // `machines` namespaces; `problem()` says why there are none (no root, no `ip netns`).
    explicit PrivateNetwork(int machines) : tag_(std::to_string(getpid())) {
        if (geteuid() != 0) {
            problem_ = "network namespaces need root";
            return;
        }
        if (!fs::exists("/usr/sbin/ip") && !fs::exists("/sbin/ip")) {
            problem_ = "ip (iproute2) is not installed; scripts/install-deps.sh installs it";
            return;
        }
        sweepLeftovers();
        subnet_ = freeSubnet();
        if (subnet_.empty()) {
            problem_ = "no free 10.201.X.0/24";
            return;
        }
        made_ = true;
        const std::string bridge = "tmc" + tag_;
        bool ok = ip({"link", "add", bridge, "type", "bridge"}) && ip({"addr", "add", host() + "/24", "dev", bridge}) &&
                  ip({"link", "set", bridge, "up"});
        for (int k = 0; ok && k < machines; ++k) {
            const std::string name = space(k), outside = "tmc" + tag_ + "h" + std::to_string(k),
                              inside = "tmc" + tag_ + "n" + std::to_string(k);
            ok = ip({"netns", "add", name}) && ip({"link", "add", outside, "type", "veth", "peer", "name", inside}) &&
                 ip({"link", "set", inside, "netns", name}) && ip({"link", "set", outside, "master", bridge}) &&
                 ip({"link", "set", outside, "up"}) && ip({"-n", name, "link", "set", "lo", "up"}) &&
                 ip({"-n", name, "addr", "add", machine(k) + "/24", "dev", inside}) &&
                 ip({"-n", name, "link", "set", inside, "up"});
            if (ok) spaces_.push_back(name);
        }
        if (!ok) problem_ = "cannot make the namespaces: " + errors_;
    }
    ~PrivateNetwork() {
        if (!made_) return;
        // Deleting a namespace deletes the veth ends in it, and with them their peers.
        for (const std::string& name : spaces_) ip({"netns", "del", name});
        ip({"link", "del", "tmc" + tag_});
        std::error_code ignored;
        fs::remove(adoptedFile(tag_), ignored);
    }
    PrivateNetwork(const PrivateNetwork&) = delete;

    // A process of the test's that runs outside the namespaces (its database): should the test
    // be killed, the next one stops it, by its pid and the time it started (so not another
    // process that got its pid since).
    void adopt(pid_t pid) {
        if (made_ && pid > 0) std::ofstream(adoptedFile(tag_), std::ios::app) << pid << " " << startTime(pid) << "\n";
    }

    const std::string& problem() const { return problem_; }
    std::string host() const { return subnet_ + ".1"; }
    std::string range() const { return subnet_ + ".0/24"; }
    std::string machine(int k) const { return subnet_ + "." + std::to_string(10 + k); }
    std::string space(int k) const { return "torumerika-" + tag_ + "-" + std::to_string(k); }

    // Starts `argv` with `env` added, its output appended to `log`, inside machine k's network.
    pid_t spawnIn(int k, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& log) const {
        const std::string path = "/var/run/netns/" + space(k);
        std::vector<std::string> args = argv, vars = env;
        std::vector<char*> rawArgs, rawEnv;
        for (std::string& a : args) rawArgs.push_back(a.data());
        rawArgs.push_back(nullptr);
        for (std::string& v : vars) rawEnv.push_back(v.data());
        pid_t pid = fork();
        if (pid == 0) {
            // A test killed before it could stop its servers takes them with it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) _exit(126);
            FILE* out = std::fopen(log.c_str(), "a");
            if (out) {
                dup2(fileno(out), 1);
                dup2(fileno(out), 2);
            }
            for (char* v : rawEnv) putenv(v);
            execv(rawArgs[0], rawArgs.data());
            _exit(127);
        }
        return pid;
    }

private:
    bool ip(std::vector<std::string> words) {
        words.insert(words.begin(), fs::exists("/usr/sbin/ip") ? "/usr/sbin/ip" : "/sbin/ip");
        const std::string out = scratch_ + "/ip.out";
        const int status = reap(spawn(words, out), 30);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
        errors_ += words[1] + " " + words[2] + ": " + readAll(out);
        return false;
    }
    std::string ipOutput(std::vector<std::string> words) {
        words.insert(words.begin(), fs::exists("/usr/sbin/ip") ? "/usr/sbin/ip" : "/sbin/ip");
        const std::string out = scratch_ + "/ip.out";
        reap(spawn(words, out), 30);
        return readAll(out);
    }
    static bool alive(const std::string& pid) { return kill(std::stoi(pid), 0) == 0 || errno != ESRCH; }
    static std::string adoptedFile(const std::string& tag) {
        return (fs::temp_directory_path() / ("torumerika-network-" + tag + ".pids")).string();
    }
    // The 22nd field of /proc/PID/stat, after the command's name in parentheses.
    static std::string startTime(pid_t pid) {
        const std::string stat = readAll("/proc/" + std::to_string(pid) + "/stat");
        std::istringstream rest(stat.substr(std::min(stat.size(), stat.rfind(')') + 1)));
        std::string field;
        for (int k = 3; k <= 22 && rest >> field; ++k) {
        }
        return field;
    }
    // Namespaces and bridges of tests that were killed before they could remove them.
    void sweepLeftovers() {
        const std::regex adopted("^torumerika-network-([0-9]+)\\.pids$");
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
            std::smatch m;
            const std::string name = entry.path().filename().string();
            if (!std::regex_match(name, m, adopted) || alive(m[1])) continue;
            std::istringstream lines(readAll(entry.path().string()));
            pid_t pid = 0;
            for (std::string started; lines >> pid >> started;)
                if (!started.empty() && startTime(pid) == started) kill(pid, SIGKILL);
            fs::remove(entry.path(), error);
        }
        const std::regex space("^torumerika-([0-9]+)-[0-9]+"), bridge("^[0-9]+: tmc([0-9]+)[:@]");
        std::istringstream spaces(ipOutput({"netns", "list"}));
        for (std::string line; std::getline(spaces, line);) {
            std::smatch m;
            if (std::regex_search(line, m, space) && !alive(m[1])) ip({"netns", "del", line.substr(0, line.find(' '))});
        }
        std::istringstream links(ipOutput({"-o", "link", "show"}));
        for (std::string line; std::getline(links, line);) {
            std::smatch m;
            if (std::regex_search(line, m, bridge) && !alive(m[1])) ip({"link", "del", "tmc" + std::string(m[1])});
        }
        errors_.clear();
    }
    std::string freeSubnet() {
        const std::string used = ipOutput({"-o", "addr", "show"});
        for (int k = 0; k < 250; ++k) {
            const std::string subnet = "10.201." + std::to_string((getpid() + k) % 250 + 1);
            if (used.find(subnet + ".") == std::string::npos) return subnet;
        }
        return "";
    }

    std::string scratch_ = tempFolder("ip");
    std::string tag_, subnet_, problem_, errors_;
    bool made_ = false;
    std::vector<std::string> spaces_;
};

}  // namespace servertest
