#include "cli/TerminalText.h"


namespace {

bool IsC0OrDel(unsigned char c) { return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F; }

// How many continuation bytes a UTF-8 lead byte calls for; 0 for none or no lead.
std::size_t Continuations(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 1;
    if (c >= 0xE0 && c <= 0xEF) return 2;
    if (c >= 0xF0 && c <= 0xF4) return 3;
    return 0;
}

}  // namespace

void TerminalText::Control(std::string& out, const std::string& bytes) const {
    if (form_ == Form::OneColumn) {
        out += '?';
        return;
    }
    static const char digits[] = "0123456789ABCDEF";
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out += "\\x";
        out += digits[c >> 4];
        out += digits[c & 15];
    }
}

std::string TerminalText::Shown(const char* data, std::size_t size) {
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (needed_ > 0) {
            if (c >= 0x80 && c <= 0xBF) {
                held_ += char(c);
                if (--needed_ > 0) continue;
                // U+0080 to U+009F, C1 controls, are C2 80 to C2 9F.
                const auto lead = static_cast<unsigned char>(held_[0]);
                const auto next = static_cast<unsigned char>(held_[1]);
                if (held_.size() == 2 && lead == 0xC2 && next <= 0x9F) Control(out, held_);
                else out += held_;
                held_.clear();
                continue;
            }
            // Not UTF-8 after all: the lead byte stands alone; this byte is looked at anew.
            Release(out);
        }
        if (IsC0OrDel(c) || (c >= 0x80 && c <= 0x9F)) {
            // A raw C1 byte outside any UTF-8 sequence drives some terminals too.
            Control(out, std::string(1, char(c)));
        } else if (Continuations(c) > 0) {
            held_.assign(1, char(c));
            needed_ = Continuations(c);
        } else {
            out += char(c);
        }
    }
    return out;
}

void TerminalText::Release(std::string& out) {
    if (held_.empty()) return;
    out += held_[0];
    // What followed the lead byte is C1 when raw, whatever it began.
    for (std::size_t k = 1; k < held_.size(); ++k) {
        const auto c = static_cast<unsigned char>(held_[k]);
        if (c <= 0x9F) Control(out, std::string(1, char(c)));
        else out += char(c);
    }
    held_.clear();
    needed_ = 0;
}

std::string TerminalText::Rest() {
    std::string out;
    Release(out);
    return out;
}

TerminalStreamBuf::int_type TerminalStreamBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return Pass(text_.Shown(&ch, 1)) ? c : traits_type::eof();
}

std::streamsize TerminalStreamBuf::xsputn(const char* data, std::streamsize size) {
    return Pass(text_.Shown(data, std::size_t(size))) ? size : 0;
}

int TerminalStreamBuf::sync() {
    if (!Pass(text_.Rest())) return -1;
    return target_->pubsync();
}

bool TerminalStreamBuf::Pass(const std::string& shown) {
    return target_->sputn(shown.data(), std::streamsize(shown.size())) == std::streamsize(shown.size());
}
