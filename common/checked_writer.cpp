// Checked, gathered and streamed writes.
#include "common/checked_writer.h"

#include <memory>

namespace zv::common {
namespace {
constexpr std::size_t kCopyBlock = 65536;

// The buffer of the writer that ended last, kept with its room for the next
// one: a writer per message would otherwise get and give back its block
// from the system each time.
std::string& spareBuffer() {
    static std::string spare;
    return spare;
}

// The block a copy reads into before the bytes read join the held ones:
// growing the held text by a whole block would first zero all of it.
char* readBlock() {
    static const auto block = std::make_unique_for_overwrite<char[]>(kCopyBlock);
    return block.get();
}
}  // namespace

CheckedWriter::CheckedWriter(platform::DosFile& file, WriteTiming timing)
    : file_(file), atOnce_(timing == WriteTiming::AtOnce) {
    held_.swap(spareBuffer());
    held_.clear();
}

CheckedWriter::~CheckedWriter() {
    if (held_.capacity() > spareBuffer().capacity()) {
        held_.clear();
        held_.swap(spareBuffer());
    }
}

void CheckedWriter::writeHeld() {
    if (ok_ && !held_.empty()) {
        ok_ = file_.write(held_);
    }
    held_.clear();
}

void CheckedWriter::put(std::string_view text) {
    if (!ok_) {
        return;
    }
    held_.append(text);
    if (atOnce_ || held_.size() >= kCopyBlock) {
        writeHeld();
    }
}

void CheckedWriter::copyFrom(platform::DosFile& source, std::int64_t offset) {
    if (!ok_) {
        return;
    }
    char* block = readBlock();
    for (;;) {
        long got = source.readAt(offset, block, kCopyBlock);
        if (got < 0) {
            ok_ = false;
            return;
        }
        held_.append(block, static_cast<std::size_t>(got));
        offset += got;
        // A short read of a regular file met its end: no read to hear it again.
        const bool atEnd =
            got == 0 || (source.isRegularFile() && static_cast<std::size_t>(got) < kCopyBlock);
        if (atEnd) {
            if (atOnce_) {
                writeHeld();
            }
            return;
        }
        if (held_.size() >= kCopyBlock) {
            writeHeld();
            if (!ok_) {
                return;
            }
        }
    }
}

bool CheckedWriter::finish() {
    writeHeld();
    return ok_;
}

bool copyFileTail(platform::DosFile& source, std::int64_t offset, platform::DosFile& target) {
    if (!source.seek(offset)) {
        return false;
    }
    char* block = readBlock();
    for (;;) {
        long got = source.read(block, kCopyBlock);
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (!target.write(block, static_cast<std::size_t>(got))) {
            return false;
        }
    }
}

}  // namespace zv::common
