#pragma once
// Floods of connections against the quelm-service program in a process of its own (so that its
// open-file limit and memory are its own): trickling connections under a low open-file limit,
// and idle TLS connections.

#include <string>

// 1,200 connections trickling their requests from 30 addresses while the program runs under a
// soft open-file limit of 512 and a hard one of 1,024; the latency of whole requests, each on a
// connection of its own, from `connections` clients before and during the flood.
void runTricklingFlood(std::string const& program, std::string const& folder, size_t requests, int connections);

// 8,000 connections that never start their TLS handshake, from 200 addresses: the program's
// resident memory before, at its peak, and how soon after they close it is back near the start;
// the latency of whole HTTPS requests during the flood.
void runIdleTlsFlood(std::string const& program, std::string const& folder, std::string const& certificate,
                     std::string const& key, size_t requests, int connections);

// 8,000 connections that never start their TLS handshake, opened once in a burst from 200
// addresses against a cap of 1,000 open connections: the program's resident memory before, at
// its peak while it closes the oldest, and how soon after the rest close it is back near the
// start.
void runIdleTlsCap(std::string const& program, std::string const& folder, std::string const& certificate,
                   std::string const& key);
