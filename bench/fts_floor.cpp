// Walks a folder with fts exactly as the scan does (physical, no chdir, one
// device, no comparison function) and only reads each node: the cost below
// which no fts-based scan can go. Prints the node count and the allocated
// bytes so that the walk cannot be optimised away.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fts.h>
#include <sys/stat.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fts_floor PATH\n");
        return 2;
    }
    char *paths[] = {argv[1], nullptr};
    FTS *fts = ::fts_open(paths, FTS_PHYSICAL | FTS_NOCHDIR | FTS_XDEV, nullptr);
    if (!fts) {
        std::fprintf(stderr, "fts_floor: %s\n", std::strerror(errno));
        return 1;
    }
    long long nodes = 0;
    long long blocks = 0;
    while (FTSENT *node = ::fts_read(fts)) {
        ++nodes;
        if (node->fts_info != FTS_DP && node->fts_statp)
            blocks += node->fts_statp->st_blocks;
    }
    ::fts_close(fts);
    std::printf("{\"nodes\": %lld, \"bytes\": %lld}\n", nodes, blocks * 512);
    return 0;
}
