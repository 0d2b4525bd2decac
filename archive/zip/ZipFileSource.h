#pragma once
// A libzip source over an open file that reads with pread: no stdio buffer,
// no seeks, and the size and time the caller already has, so opening an
// archive costs only the reads libzip asks for.

#include <sys/stat.h>

struct zip_source;
struct zip_error;

namespace korvelin {

// Takes `fd` (an ordinary file; O_NONBLOCK may stay set, it means nothing for
// one) and closes it when the source is freed, also when this fails. `st` is
// the file's status as read from `fd`. Null, with `error` set, on failure.
zip_source* zipFileSource(int fd, const struct stat& st, zip_error* error);

} // namespace korvelin
