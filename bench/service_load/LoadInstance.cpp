/*
 * Builds an instance from the database upwards, since each part refers to the one before, and
 * starts the serving thread last.
 */
#include "LoadInstance.h"

#include "Service/Storage/Migrations.h"

#include <stdexcept>

using namespace quelm::service;

std::unique_ptr<Instance> startInstance(std::string const& url, Tls const& tls)
{
    auto instance = std::make_unique<Instance>();
    auto database = openDatabase(url);
    migrate(*database);
    instance->service = std::make_unique<WebService>(std::move(database));
    instance->frontEnd = std::make_unique<HttpFrontEnd>(*instance->service);
    if (instance->frontEnd->bind(ListenAddress{"127.0.0.1", 0}, tls.certificate, tls.key) !=
        HttpFrontEnd::StartResult::Listening)
        throw std::runtime_error("cannot listen");
    // The thread keeps a plain pointer, which stays valid when the unique_ptr is returned because
    // the Instance itself does not move.
    instance->serving = std::thread([raw = instance.get()] { raw->frontEnd->serve(); });
    return instance;
}

void stopInstance(Instance& instance)
{
    instance.frontEnd->stop();
    instance.serving.join();
}
