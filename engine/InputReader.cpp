/*
 * Chooses the reader from the input's first bytes and hands it the whole scan; only opening the
 * file is done here, and its failures are logged under the ISX's first line before they are
 * rethrown.
 */
#include "engine/InputReader.h"

#include <memory>
#include <new>

#include "engine/ConversionError.h"
#include "engine/ElfReader.h"
#include "engine/IsxScanner.h"

bool ScanInputSource(ConversionState& state, const std::string& path, ByteSource& source, ConversionView& view, const ScanOutputs& outputs, InputKind* kind) {
    uint8_t magic[kElfMagicSize];
    const std::size_t got = source.ReadAt(0, magic, sizeof magic);
    // Seek(0) puts the position back so the chosen scanner reads from byte 0; got is passed on
    // because a short file fills fewer than kElfMagicSize bytes.
    source.Seek(0);
    const bool isElf = HasElfMagic(magic, got);
    if (kind) *kind = isElf ? InputKind::Elf : InputKind::Isx;
    if (isElf) source.ReadWhole();
    return isElf ? ScanElfSource(state, path, source, view, outputs)
                 : ScanIsxSource(state, path, source, view, outputs);
}

bool ScanInputFile(ConversionState& state, const std::string& path, ConversionView& view, const ScanOutputs& outputs, InputKind* kind) {
    std::unique_ptr<ByteSource> source;
    try {
        source = OpenFileSource(path);
    } catch (const ConversionError&) {
        if (kind) *kind = InputKind::Isx;
        // A ScanRecorder made just for this line writes the first line naming path, so the log
        // shows which file failed before the error leaves.
        ScanRecorder(state, path, outputs).Begin(DescribeInput(InputKind::Isx).scanningLine, view);
        throw;
    } catch (const std::bad_alloc&) {
        if (kind) *kind = InputKind::Isx;
        ScanRecorder(state, path, outputs).Begin(DescribeInput(InputKind::Isx).scanningLine, view);
        throw OutOfMemory(path);
    }
    return ScanInputSource(state, path, *source, view, outputs, kind);
}
