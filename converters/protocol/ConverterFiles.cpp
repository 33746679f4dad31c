// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ConverterFiles.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace conv {

// Wraps the input bytes in a read-only stream, hands the callback a stream over an anonymous file,
// then copies that file back by its size. The copy happens whatever code the callback returns, so
// output may hold a partial result next to a nonzero code.
int convertInMemory(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output,
                    int inputOpenCode, int outputOpenCode,
                    const std::function<int(std::FILE* in, std::FILE* out)>& convert) {
    output.clear();
    // fmemopen wants a buffer even for an empty input.
    unsigned char empty = 0;
    void* data = input.empty() ? static_cast<void*>(&empty) : const_cast<std::uint8_t*>(input.data());
    FileHandle in(::fmemopen(data, input.size(), "rb"));
    if (!in) return inputOpenCode;

    int fd = ::memfd_create("converter-output", MFD_CLOEXEC);
    if (fd < 0) return outputOpenCode;
    FileHandle out(::fdopen(fd, "w+b"));
    // Until fdopen succeeds the descriptor belongs to this function; afterwards closing the stream
    // closes it too.
    if (!out) {
        ::close(fd);
        return outputOpenCode;
    }
    int code = convert(in.get(), out.get());
    struct stat st {};
    // Flushing comes first: fstat and pread work on the descriptor and would miss bytes still in
    // the stream's buffer.
    if (std::fflush(out.get()) == 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
        output.resize(static_cast<std::size_t>(st.st_size));
        if (::pread(fd, output.data(), output.size(), 0) != static_cast<ssize_t>(output.size())) output.clear();
    }
    return code;
}

}  // namespace conv
