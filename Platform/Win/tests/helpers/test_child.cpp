// A child program for the process tests. Modes:
//   args A B ...   writes each argument on a line of its own to standard output
//   exit N         ends with exit status N
//   wait           waits until it is killed
//   cwd            writes its working folder
//   env NAME       writes the variable's value, or "<unset>"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "args") == 0) {
        for (int i = 2; i < argc; ++i)
            std::printf("%s\n", argv[i]);
        return 0;
    }
    if (std::strcmp(argv[1], "exit") == 0 && argc > 2)
        return std::atoi(argv[2]);
    if (std::strcmp(argv[1], "wait") == 0) {
        while (true)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (std::strcmp(argv[1], "cwd") == 0) {
        char buf[4096];
        std::printf("%s\n", ::getcwd(buf, sizeof(buf)) ? buf : "?");
        return 0;
    }
    if (std::strcmp(argv[1], "env") == 0 && argc > 2) {
        const char* v = std::getenv(argv[2]);
        std::printf("%s\n", v ? v : "<unset>");
        return 0;
    }
    return 2;
}
