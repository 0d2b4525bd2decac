#pragma once
// A second process that holds a file open: a download writing it (its end
// first, as torrent clients write) or a program reading it, as the game
// holds its packs. The process holds the file until finish() or the end of
// the object.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvelin::testsupport {

class HeldOpen {
public:
    enum class Mode {
        Reading,        // O_RDONLY, as the game holds a pack
        WritingTailFirst, // makes the file: writes `bytes` from the end back, then waits
        ReadWrite,      // O_RDWR on the file as it is
    };

    // Returns once the other process holds the file (and, writing, has
    // written every byte of `bytes`).
    HeldOpen(const std::filesystem::path& file, Mode mode, const std::string& bytes = {})
    {
        int ready[2];
        int go[2];
        if (pipe(ready) != 0 || pipe(go) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        m_child = fork();
        if (m_child == 0) {
            close(ready[0]);
            close(go[1]);
            const int flags = mode == Mode::Reading ? O_RDONLY
                : mode == Mode::ReadWrite           ? O_RDWR
                                                    : O_WRONLY | O_CREAT | O_TRUNC;
            const int fd = open(file.c_str(), flags, 0644);
            if (fd < 0)
                _exit(1);
            if (mode == Mode::WritingTailFirst) {
                // The end first, then the front: the file is whole by the
                // time the test looks, but still held for writing.
                const std::size_t half = bytes.size() / 2;
                if (pwrite(fd, bytes.data() + half, bytes.size() - half, static_cast<off_t>(half))
                        != static_cast<ssize_t>(bytes.size() - half)
                    || pwrite(fd, bytes.data(), half, 0) != static_cast<ssize_t>(half))
                    _exit(2);
            }
            const char sign = 'r';
            if (write(ready[1], &sign, 1) != 1)
                _exit(3);
            char wait = 0;
            (void)read(go[0], &wait, 1); // until told to finish, or the test ends
            close(fd);
            _exit(0);
        }
        close(ready[1]);
        close(go[0]);
        m_go = go[1];
        char sign = 0;
        const bool told = read(ready[0], &sign, 1) == 1;
        close(ready[0]);
        EXPECT_TRUE(told) << "the other process could not open " << file;
    }

    ~HeldOpen() { finish(); }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    // The other process closes the file and ends.
    void finish()
    {
        if (m_child <= 0)
            return;
        close(m_go);
        int status = 0;
        waitpid(m_child, &status, 0);
        m_child = -1;
    }

private:
    pid_t m_child = -1;
    int m_go = -1;
};

} // namespace korvelin::testsupport
