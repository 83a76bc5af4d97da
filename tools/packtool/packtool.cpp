// packtool RESOURCES_DIR PACK_FILE: writes every file under RESOURCES_DIR into one game pack.

#include "PackWriter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s RESOURCES_DIR PACK_FILE\n", argv[0]);
        return 2;
    }
    std::string error;
    const std::vector<QEL::PackFile> files = QEL::CollectPackFiles(argv[1], &error);
    // Failure is judged by the error text, not by an empty list. The test must come before
    // WritePack, so that a failed collection does not produce a pack.
    if (!error.empty())
    {
        std::fprintf(stderr, "packtool: %s\n", error.c_str());
        return 1;
    }
    if (!QEL::WritePack(argv[2], files, &error))
    {
        std::fprintf(stderr, "packtool: %s\n", error.c_str());
        return 1;
    }
    // Reached only after WritePack has succeeded.
    std::printf("packtool: %zu files into %s\n", files.size(), argv[2]);
    return 0;
}
