#pragma once
// Starts tests/ocr/https_server.py with a certificate made for the test.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fgtest {

class HttpsServer {
public:
    // Serves the files below `dir`/root; the certificate lives in `dir`.
    explicit HttpsServer(const std::filesystem::path& dir) : dir_(dir) {
        root_ = dir / "root";
        std::filesystem::create_directories(root_);
        // The subject name and subject alternative name are the IP the client connects to, so
        // verification against ca() can succeed; -nodes leaves the key unencrypted for the script.
        const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                                " -addext subjectAltName=IP:127.0.0.1 -keyout '" + (dir / "key.pem").string() +
                                "' -out '" + (dir / "cert.pem").string() + "' >/dev/null 2>&1";
        // Returning here leaves pid_ at -1 and port_ at 0, so the destructor has no process to
        // stop.
        if (std::system(cmd.c_str()) != 0) {
            ADD_FAILURE() << "openssl could not make a certificate";
            return;
        }
        const std::string script = std::string(FG_SOURCE_DIR) + "/tests/ocr/https_server.py";
        const std::string args[] = {script, root_.string(), (dir / "cert.pem").string(), (dir / "key.pem").string(),
                                    (dir / "port").string(), log_path().string()};
        pid_ = ::fork();
        // In the child, execv replaces the process; if it fails, _exit(127) ends the child without
        // running the parent's destructors or test code.
        if (pid_ == 0) {
            std::vector<char*> argv{const_cast<char*>("/usr/bin/python3")};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv("/usr/bin/python3", argv.data());
            ::_exit(127);
        }
        // Up to 200 tries 25 ms apart, about five seconds; the read fails while the file is
        // missing or still empty.
        for (int i = 0; i < 200 && port_ == 0; ++i) {
            std::ifstream in(dir / "port");
            if (!(in >> port_)) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (port_ == 0) ADD_FAILURE() << "the HTTPS test server did not start";
    }

    ~HttpsServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Copying is deleted so that two objects never try to kill and reap the same child.
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    std::filesystem::path ca() const { return dir_ / "cert.pem"; }
    const std::filesystem::path& root() const { return root_; }
    std::string base(const std::string& mode) const {
        return "https://127.0.0.1:" + std::to_string(port_) + "/" + mode;
    }
    std::filesystem::path log_path() const { return dir_ / "requests.log"; }

    // Request paths so far, in order.
    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        std::ifstream in(log_path());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    void put(const std::string& path, const std::string& bytes) const {
        std::filesystem::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path dir_, root_;
    pid_t pid_ = -1;
    int port_ = 0;
};

inline std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace fgtest
