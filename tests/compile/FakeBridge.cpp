// A stand-in for the Windows bridge in unit tests of the compile run: it speaks the bridge's
// line protocol and replays a transcript file (argv[1]). The transcript's VERSION line answers
// VERSION requests; the lines after a COMPILE line are sent for every compile, where
// LINES reports how many script lines arrived, PID the bridge's process id, WAITABORT waits for
// ABORT, DIE exits at once.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    std::ifstream transcript(argv[1]);
    std::string version;
    std::vector<std::string> compile;
    bool inCompile = false;
    for (std::string line; std::getline(transcript, line);) {
        if (line == "COMPILE")
            inCompile = true;
        else if (inCompile)
            compile.push_back(line);
        else if (line.rfind("VERSION", 0) == 0)
            version = line;
    }

    bool aborted = false;
    const auto send = [](const std::string &ALine) { std::cout << ALine << '\n' << std::flush; };
    for (std::string request; std::getline(std::cin, request);) {
        if (request == "QUIT")
            return 0;
        if (request == "ABORT") {
            aborted = true;
            continue;
        }
        if (request == "VERSION") {
            send(version);
            continue;
        }
        if (request.rfind("COMPILE", 0) != 0)
            continue;
        long lines = 0;
        for (std::string line; std::getline(std::cin, line) && line != "END";) {
            if (line == "ABORT")
                aborted = true;
            else
                ++lines;
        }
        for (const std::string &step : compile) {
            if (step == "DIE")
                return 3;
            if (step == "PID") {
                send("STATUS\t0\tpid " + std::to_string(getpid()));
            } else if (step == "LINES") {
                send("STATUS\t0\t" + std::to_string(lines) + " lines");
            } else if (step == "WAITABORT") {
                for (std::string line; !aborted && std::getline(std::cin, line);)
                    aborted = line == "ABORT";
            } else {
                send(step);
            }
        }
        aborted = false;
    }
    return 0;
}
