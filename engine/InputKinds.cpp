/*
 * Gives each input kind its fixed row of names, log lines and dialog texts, each built once as a
 * function-local static so the returned reference stays valid.
 */
#include "engine/InputKinds.h"

#include "engine/LogFormat.h"

const InputKindInfo& DescribeInput(InputKind kind) {
    static const InputKindInfo isx = {InputKind::Isx,
                                      "ISX",
                                      "record",
                                      logtext::kScanning,
                                      logtext::kNote,
                                      "An error occurred during ISX file scan.\r\n\r\n"
                                      "Do you wish to continue saving the ROM?",
                                      "ISX file scan complete.",
                                      true};
    // An ELF's scan fails for the file as a whole: no record to point at.
    static const InputKindInfo elf = {InputKind::Elf,
                                      "ELF",
                                      "segment",
                                      logtext::kScanningElf,
                                      logtext::kElfNote,
                                      "An error occurred during ELF file scan.\r\n\r\n"
                                      "Do you wish to continue saving the ROM?",
                                      "ELF file scan complete.",
                                      false};
    // Any kind that is not Elf gets the ISX row, so a kind added to the enum without its own row
    // here is described as an ISX.
    return kind == InputKind::Elf ? elf : isx;
}
