// A browser that does nothing but note when it started: the first thing its main() does is read
// the monotonic clock. It writes "<nanoseconds> <link>" to <folder>/<pid> and ends.
// Usage: pathwick_quick_browser <folder> <link>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (argc < 3)
        return 2;
    char path[4096];
    std::snprintf(path, sizeof path, "%s/%d.part", argv[1], int(getpid()));
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return 1;
    dprintf(fd, "%lld %s", (long long)now.tv_sec * 1000000000LL + now.tv_nsec, argv[2]);
    close(fd);
    char done[4096];
    std::snprintf(done, sizeof done, "%s/%d", argv[1], int(getpid()));
    return rename(path, done) == 0 ? 0 : 1;
}
