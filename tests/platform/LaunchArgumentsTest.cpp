#include "platform/LaunchArguments.h"

#include <gtest/gtest.h>

using namespace Kestrin;

TEST(LaunchArguments, WhatTheMainWindowGets)
{
    const struct
    {
        QStringList Given;
        QStringList Arguments;
        QStringList Ignored;
    } cases[] = {
        {{}, {}, {}},
        {{QStringLiteral("/home/u/a.iss")}, {QStringLiteral("/home/u/a.iss")}, {}},
        {{QStringLiteral("a.iss")}, {QStringLiteral("a.iss")}, {}},
        // Desktops percent-encode the path of a URL.
        {{QStringLiteral("file:///home/u/My%20Setup/%E5%AE%89%E8%A3%85.iss")},
         {QStringLiteral("/home/u/My Setup/安装.iss")},
         {}},
        {{QStringLiteral("FILE:///tmp/a.iss")}, {QStringLiteral("/tmp/a.iss")}, {}},
        {{QStringLiteral("file://localhost/tmp/a.iss")}, {QStringLiteral("/tmp/a.iss")}, {}},
        // Not a URL of a local file: left for the main window to report as not found.
        {{QStringLiteral("sftp://host/a.iss")}, {QStringLiteral("sftp://host/a.iss")}, {}},
        // A % in a plain path is part of the name.
        {{QStringLiteral("/tmp/100%25.iss")}, {QStringLiteral("/tmp/100%25.iss")}, {}},
        {{QStringLiteral("/tmp/a.iss"), QStringLiteral("/compile")},
         {QStringLiteral("/tmp/a.iss"), QStringLiteral("/compile")},
         {}},
        {{QStringLiteral("file:///tmp/a.iss"), QStringLiteral("/CompileTest")},
         {QStringLiteral("/tmp/a.iss"), QStringLiteral("/CompileTest")},
         {}},
        // Several selected files: the first is opened.
        {{QStringLiteral("/tmp/a.iss"), QStringLiteral("/tmp/b.iss"),
          QStringLiteral("file:///tmp/c%20d.isl")},
         {QStringLiteral("/tmp/a.iss")},
         {QStringLiteral("/tmp/b.iss"), QStringLiteral("/tmp/c d.isl")}},
        {{QStringLiteral("/tmp/a.iss"), QStringLiteral("/compile"), QStringLiteral("/tmp/b.iss")},
         {QStringLiteral("/tmp/a.iss"), QStringLiteral("/compile")},
         {QStringLiteral("/tmp/b.iss")}},
    };
    for (const auto &c : cases) {
        const TLaunchArguments launch = ParseLaunchArguments(c.Given);
        EXPECT_EQ(launch.Arguments, c.Arguments) << qPrintable(c.Given.join(u' '));
        EXPECT_EQ(launch.Ignored, c.Ignored) << qPrintable(c.Given.join(u' '));
    }
}
