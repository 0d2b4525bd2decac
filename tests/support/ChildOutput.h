#pragma once
// What a forked child writes to the test through a pipe.

#include <cstddef>
#include <string>

#include <unistd.h>

namespace korvelin::testsupport {

// Everything written to `fd` until its last writer closes it; closes `fd`.
inline std::string readUntilEnd(int fd)
{
    std::string text;
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return text;
}

} // namespace korvelin::testsupport
