/*
 * Splits a request's end into one success call and one failure call, each given the request
 * itself.
 */
#pragma once
// Told how one HttpRequest ended.

class HttpRequest;

class HttpRequestObserver
{
public:
    virtual void onFinishedDownloading(HttpRequest* request) = 0;
    virtual void onFailedDownloading(HttpRequest* request) = 0;

protected:
    ~HttpRequestObserver() = default;
};
