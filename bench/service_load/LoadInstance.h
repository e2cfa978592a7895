#pragma once
// One instance of the service for a load run: its web service on a database, its front end
// listening on a free loopback port (plain, or TLS with a certificate and key) and the thread
// serving it.

#include "Service/Core/WebService.h"
#include "Service/FrontEnd/HttpFrontEnd.h"

#include <memory>
#include <string>
#include <thread>

struct Tls
{
    std::string certificate;
    std::string key;
};

struct Instance
{
    std::unique_ptr<quelm::service::WebService> service;
    std::unique_ptr<quelm::service::HttpFrontEnd> frontEnd;
    std::thread serving;
};

// Opens and migrates the database at `url`, then serves it; throws when it cannot listen.
std::unique_ptr<Instance> startInstance(std::string const& url, Tls const& tls = {});
void stopInstance(Instance& instance);
