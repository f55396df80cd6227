#pragma once
// Processes the server tests start and stop by their pid: torumerika-server itself, and a
// private PostgreSQL 15 cluster in a temporary folder. Both listen on 127.0.0.1 only.

#include "support/free_port.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace servertest {

namespace fs = std::filesystem;

// A fresh folder, removed when the test program ends.
inline std::string tempFolder(const std::string& name) {
    static std::vector<std::string>* made = [] {
        static std::vector<std::string> folders;
        std::atexit([] {
            std::error_code ignored;
            for (const std::string& f : folders) fs::remove_all(f, ignored);
        });
        return &folders;
    }();
    std::string path = (fs::temp_directory_path() / ("torumerika-server-test-" + name + "-XXXXXX")).string();
    if (!mkdtemp(path.data())) ADD_FAILURE() << "cannot make " << path;
    made->push_back(path);
    return path;
}

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts `argv` with its output in `log`; returns its pid.
inline pid_t spawn(const std::vector<std::string>& argv, const std::string& log) {
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::fopen(log.c_str(), "w");
        if (out) {
            dup2(fileno(out), 1);
            dup2(fileno(out), 2);
        }
        execv(raw[0], raw.data());
        _exit(127);
    }
    return pid;
}

// Waits for `pid` to end for at most `seconds`; SIGKILL then. Returns its wait status.
inline int reap(pid_t pid, int seconds) {
    int status = 0;
    for (int k = 0; k < seconds * 100; ++k) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return status;
}

class ServerProcess {
public:
    // Starts the server on a free port with `args`; fails the test when it does not come up.
    explicit ServerProcess(std::vector<std::string> args) {
        log_ = tempFolder("log") + "/server.log";
        args.insert(args.begin(), TORUMERIKA_SERVER_BIN);
        args.insert(args.end(), {"--port", "0"});
        pid_ = spawn(args, log_);
        const std::regex serving("serving http://127\\.0\\.0\\.1:([0-9]+)/");
        for (int k = 0; k < 2000 && port_ == 0; ++k) {
            std::smatch m;
            const std::string text = readAll(log_);
            if (std::regex_search(text, m, serving)) port_ = std::stoi(m[1]);
            int status = 0;
            if (port_ == 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (port_ == 0) ADD_FAILURE() << "the server did not start:\n" << readAll(log_);
    }
    ~ServerProcess() { stop(SIGKILL); }
    ServerProcess(const ServerProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string log() const { return readAll(log_); }
    // Sends `signal` and waits for the process; returns its wait status.
    int stop(int signal = SIGTERM) {
        if (pid_ <= 0) return 0;
        kill(pid_, signal);
        int status = reap(pid_, 30);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string log_;
};

using testsupport::freePort;

// A PostgreSQL 15 cluster of its own, trusting local connections, fsync off (a test's data
// needs no crash safety from PostgreSQL). Missing PostgreSQL fails the test: CI installs it.
class PostgresCluster {
public:
    // `listen`: the addresses it listens on; `trusted`: a further range whose clients it trusts
    // (servers of a test's own network); `env`: NAME=VALUE settings for the database's processes.
    explicit PostgresCluster(const std::string& listen = "127.0.0.1", const std::string& trusted = "",
                             const std::vector<std::string>& env = {}) {
        const std::string bin = "/usr/lib/postgresql/15/bin/";
        if (!fs::exists(bin + "postgres")) {
            ADD_FAILURE() << "PostgreSQL 15 is not installed (" << bin
                          << "postgres); scripts/install-deps.sh installs it";
            return;
        }
        dir_ = tempFolder("postgres");
        // PostgreSQL refuses to run as root: as root it runs as the postgres user.
        std::vector<std::string> as;
        if (geteuid() == 0) {
            passwd* user = getpwnam("postgres");
            if (!user) user = getpwnam("nobody");
            if (!user) {
                ADD_FAILURE() << "no user to run PostgreSQL as";
                return;
            }
            if (chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0) ADD_FAILURE() << "cannot chown " << dir_;
            as = {"/usr/bin/setpriv", "--reuid=" + std::to_string(user->pw_uid),
                  "--regid=" + std::to_string(user->pw_gid), "--clear-groups"};
        }
        auto command = [&](std::vector<std::string> words) {
            words.insert(words.begin(), as.begin(), as.end());
            return words;
        };
        const std::string data = dir_ + "/data";
        pid_t init =
            spawn(command({bin + "initdb", "-D", data, "-A", "trust", "-U", "postgres", "--no-sync", "-E", "UTF8"}),
                  dir_ + "/initdb.log");
        int status = reap(init, 120);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ADD_FAILURE() << "initdb failed:\n" << readAll(dir_ + "/initdb.log");
            return;
        }
        if (!trusted.empty())
            std::ofstream(data + "/pg_hba.conf", std::ios::app) << "host all all " << trusted << " trust\n";
        // The free port may be taken by another test before PostgreSQL binds it: then it stops
        // at once, and another port is tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = freePort();
            std::vector<std::string> server;
            if (!env.empty()) server.push_back("/usr/bin/env");
            server.insert(server.end(), env.begin(), env.end());
            server.insert(server.end(), {bin + "postgres", "-D", data, "-p", std::to_string(port_), "-k", dir_, "-c",
                                         "listen_addresses=" + listen, "-c", "fsync=off", "-c", "max_connections=300"});
            pid_ = spawn(command(server), dir_ + "/postgres.log");
            for (int k = 0; k < 300; ++k) {
                if (psql("postgres", "SELECT 1") == "1") return;
                int status = 0;
                if (waitpid(pid_, &status, WNOHANG) == pid_) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (kill(pid_, 0) == 0) break;  // running but not answering: no other port will help
            pid_ = -1;
        }
        ADD_FAILURE() << "PostgreSQL did not start:\n" << readAll(dir_ + "/postgres.log");
    }
    ~PostgresCluster() {
        if (pid_ > 0) {
            kill(pid_, SIGINT);  // fast shutdown
            reap(pid_, 30);
        }
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }
    bool running() const { return pid_ > 0 && port_ > 0; }
    pid_t pid() const { return pid_; }
    std::string url(const std::string& database) const {
        return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }
    // A fresh database for one test.
    std::string newDatabase() {
        const std::string name = "board" + std::to_string(++databases_);
        psql("postgres", "CREATE DATABASE " + name);
        return url(name);
    }
    // One query through psql; its unaligned output without the last line end.
    std::string psql(const std::string& database, const std::string& sql) const {
        const std::string out = dir_ + "/psql.out";
        pid_t pid = spawn({"/usr/bin/psql", "-X", "-q", "-A", "-t", "-h", "127.0.0.1", "-p", std::to_string(port_),
                           "-U", "postgres", "-d", database, "-c", sql},
                          out);
        reap(pid, 30);
        std::string text = readAll(out);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

private:
    std::string dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    int databases_ = 0;
};

}  // namespace servertest
