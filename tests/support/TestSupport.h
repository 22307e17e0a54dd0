// Shared pieces of the native tests: a scripted view, temporary folders, files.
#pragma once
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ConversionView.h"
#include "engine/HeaderField.h"
#include "tests/support/Lines.h"
#include "tools/IsxBuilder.h"

// Records every call in order and answers AskYesNo from a script.
class ScriptedView : public ConversionView {
public:
    std::vector<std::string> calls;
    std::deque<bool> answers;
    std::string display;
    std::vector<HeaderField> fields = DefaultHeaderFields();
    bool locked = false;

    void LockInputs() override { calls.push_back("Lock"); locked = true; }
    void UnlockInputs() override { calls.push_back("Unlock"); locked = false; }
    std::string GetDisplayText() override { return display; }
    void SetDisplayText(const std::string& text) override {
        calls.push_back("SetDisplay");
        display = text;
    }
    bool AskYesNo(const std::string& prompt, const std::string& title) override {
        calls.push_back("Ask:" + title + ":" + prompt);
        EXPECT_FALSE(answers.empty()) << "unexpected question " << title;
        if (answers.empty()) return false;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowInformation(const std::string& message, const std::string& title) override {
        calls.push_back("Info:" + title + ":" + message + (locked ? ":locked" : ":unlocked"));
    }
    void PumpEvents() override { calls.push_back("Pump"); }
    std::vector<HeaderField> GetHeaderFields() override {
        calls.push_back("GetFields");
        return fields;
    }
};

// A fresh folder under the system's temporary folder, removed with its files.
class TempDir {
public:
    // A folder that cannot be made fails the test: there is nothing safe to fall back on,
    // and the destructor must only ever remove a folder of its own.
    TempDir() {
        char pattern[] = "/tmp/haldrim-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) throw std::runtime_error(std::string("cannot make a temporary folder: ") + std::strerror(errno));
        path_ = made;
    }
    ~TempDir() {
        namespace fs = std::filesystem;
        std::error_code ignored;
        // Tests make files and folders read-only; their owner may open them up again.
        const auto openUp = [&ignored](const fs::path& path, bool folder) {
            fs::permissions(path, folder ? fs::perms::owner_all : fs::perms::owner_write, fs::perm_options::add,
                            ignored);
        };
        openUp(path_, true);
        for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
             it.increment(ignored))
            if (!it->is_symlink(ignored)) openUp(it->path(), it->is_directory(ignored));
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

inline std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char d[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : bytes) {
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}
