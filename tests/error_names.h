// The errno values that the command-line test makes fail, or whose words it expects, by name,
// as its cases give them.
#pragma once

#include <cerrno>
#include <cstring>

namespace ostrevan::testing {

struct ErrorName {
  const char* name;
  int value;
};

inline constexpr ErrorName kErrorNames[] = {
    {"EACCES", EACCES}, {"EBADF", EBADF},   {"EFBIG", EFBIG},   {"EIO", EIO},
    {"EISDIR", EISDIR}, {"ELOOP", ELOOP},   {"EMFILE", EMFILE}, {"ENFILE", ENFILE},
    {"ENOENT", ENOENT}, {"ENOMEM", ENOMEM}, {"ENOSPC", ENOSPC}, {"ENOTDIR", ENOTDIR},
};

// The errno that `name` names; 0 for a name not in the table.
inline int Error_Named(const char* name, std::size_t length) {
  for (const ErrorName& error : kErrorNames) {
    if (std::strlen(error.name) == length && std::strncmp(error.name, name, length) == 0) {
      return error.value;
    }
  }
  return 0;
}

}  // namespace ostrevan::testing
