// quennemarch-services: the online services (sign-in, sessions, relay) as
// their own process.
//   quennemarch-services [--listen ADDRESS] [--port N] [--relay-port N] [--relay-address ADDRESS]
//                        [--until-stdin-closes]
// Listens on 127.0.0.1 with ports the system picks unless told otherwise,
// prints "service PORT" and "relay PORT", and runs until it is sent SIGTERM
// or SIGINT (or, when asked, until its standard input closes: a test that
// started it may die without stopping it).
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/netcode/ServicesServer.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

bool Port(const char* text, uint16_t& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 65535) return false;
    out = static_cast<uint16_t>(v);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    qm::ServicesOptions options;
    bool untilStdinCloses = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--listen" && hasValue) options.listenAddress = argv[++i];
        else if (a == "--until-stdin-closes") untilStdinCloses = true;
        else if (a == "--relay-address" && hasValue) options.relayPublishAddress = argv[++i];
        else if (a == "--port" && hasValue && Port(argv[i + 1], options.servicePort)) ++i;
        else if (a == "--relay-port" && hasValue && Port(argv[i + 1], options.relayPort)) ++i;
        else {
            std::fprintf(stderr,
                         "usage: quennemarch-services [--listen ADDRESS] [--port N] [--relay-port N] [--relay-address ADDRESS] "
                         "[--until-stdin-closes]\n");
            return 2;
        }
    }
    signal(SIGTERM, OnSignal);
    signal(SIGINT, OnSignal);
    signal(SIGPIPE, SIG_IGN);
    qm::ServicesServer server(options);
    if (!server.Start()) {
        std::fprintf(stderr, "quennemarch-services: cannot listen on %s\n", options.listenAddress.c_str());
        return 1;
    }
    std::printf("service %u\nrelay %u\n", server.ServicePort(), server.RelayPort());
    std::fflush(stdout);
    while (!g_stop) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        int r = poll(&in, untilStdinCloses ? 1 : 0, 100);
        if (r > 0) {
            char buf[256];
            if (read(STDIN_FILENO, buf, sizeof buf) <= 0) break;  // standard input closed
        }
    }
    server.Stop();
    return 0;
}
