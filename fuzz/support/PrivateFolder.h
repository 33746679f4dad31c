// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// A folder of the fuzzing process's own, for the readers that only take a file name.
// It is made once per process under the system temporary folder with mode 0700 and
// removed with its contents when the process exits; no user folder is ever touched.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The folder's path, without a trailing separator.
const std::string& privateFolder();

// privateFolder() + "/" + name.
std::string privatePath(const std::string& name);

// Replaces the file name in the private folder with the given bytes; returns its path.
std::string writePrivateFile(const std::string& name, const std::uint8_t* data, std::size_t size);

// The whole content of a file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

}  // namespace fuzzing
