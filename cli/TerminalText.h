// What reaches a terminal: bytes that would drive it (C0 controls but line feed and
// tab, DEL, C1 controls raw or as UTF-8) are shown as text instead. Files and pipes
// get every byte as it is; only a terminal is guarded.
#pragma once
#include <cstddef>
#include <streambuf>
#include <string>

class TerminalText {
public:
    enum class Form { Escaped, OneColumn };  // \xNN each byte, or one '?' each character
    explicit TerminalText(Form form) : form_(form) {}
    // Pieces of one text in turn: a UTF-8 sequence may be split between them.
    std::string Shown(const char* data, std::size_t size);
    std::string Shown(const std::string& text) { return Shown(text.data(), text.size()); }
    // A byte held for the next piece, once no piece comes.
    std::string Rest();

private:
    void Control(std::string& out, const std::string& bytes) const;
    // A sequence that did not complete: its bytes one by one.
    void Release(std::string& out);
    Form form_;
    std::string held_;      // a UTF-8 sequence begun
    std::size_t needed_ = 0;  // its continuation bytes still to come
};

// A stream buffer that hands what is written to another as a terminal may show it.
class TerminalStreamBuf : public std::streambuf {
public:
    explicit TerminalStreamBuf(std::streambuf* target) : target_(target), text_(TerminalText::Form::Escaped) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    bool Pass(const std::string& shown);
    std::streambuf* target_;
    TerminalText text_;
};
