// Where an https URL leads: the parts the updater's origin checks compare.

#include <gtest/gtest.h>

#include "engine/net/url.h"

namespace engine::net {
namespace {

// The host comes back in lower case and the port as a number; 443 is filled in only when the text
// names no port. An IPv6 host keeps its brackets.
TEST(HttpsUrl, HostAndPortWithTheDefaultFilledIn) {
  auto url = ParseHttpsUrl("HTTPS://Releases.Test/quellmark/beta?x=1");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->host, "releases.test");
  EXPECT_EQ(url->port, 443);
  url = ParseHttpsUrl("https://127.0.0.1:8443");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->port, 8443);
  url = ParseHttpsUrl("https://[::1]:9/x");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->host, "[::1]");
}

// These texts must fail outright, not be repaired: a missing slash, a user part, even an empty
// fragment, or port 0.
TEST(HttpsUrl, WhatLenientParsersGuessIsRefused) {
  for (const char* text :
       {"", "https://", "https:host", "https:/host/x", "https:///x", "http://host", "ftp://host",
        "https://user@host/", "https://:pw@host/", "https://host/#", "https://host/#top",
        "https://host/a b", "https://host/\n", "https://host:99999/", "https://host:0/"})
    EXPECT_FALSE(ParseHttpsUrl(text)) << text;
}

}  // namespace
}  // namespace engine::net
