#pragma once

#include <string>
#include <vector>

// What an HTTP GET brought back; status 0 when no answer came.
struct HttpReply {
    long status = 0;
    std::string contentType;
    std::string body;
};

// HttpGet fetches url with libcurl, sending the extra header lines given
// ("Name: value"), and waits up to two minutes for the answer.
HttpReply HttpGet(const std::string& url, const std::vector<std::string>& headers = {});

// UrlEncoded escapes text for a query value.
std::string UrlEncoded(const std::string& text);
