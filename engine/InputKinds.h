// The kinds of input and what each says of itself: the one row per kind that the
// run, its warnings and every face read. A new kind is a reader and a row.
#pragma once

enum class InputKind { Isx, Elf };

struct InputKindInfo {
    InputKind kind;
    const char* name;          // "ISX"
    const char* recordNoun;    // what the reader hands on: "record", "segment"
    const char* scanningLine;  // the head of the log's first line, before the path
    const char* failedNote;    // the log's last line after a scan that did not end well
    const char* question;      // "Save ROM?" after such a scan
    const char* complete;      // the last box
    bool problemAtOffset;      // a failed scan points at a record in the file
};

const InputKindInfo& DescribeInput(InputKind kind);
