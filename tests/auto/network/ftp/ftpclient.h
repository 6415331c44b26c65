// Records what one ZFtp client reports, for the FTP tests.
#ifndef ZO_TESTS_FTPCLIENT_H
#define ZO_TESTS_FTPCLIENT_H

#include "ftpfixture.h"

#include "network/access/zftp.h"

#include <string>
#include <utility>
#include <vector>

namespace ftptest {

struct FtpClient
{
    FtpClient()
    {
        ZObject::connect(&ftp, &ZFtp::commandStarted, [this](int id) { started.push_back(id); });
        ZObject::connect(&ftp, &ZFtp::commandFinished, [this](int id, bool failed) {
            finished.emplace_back(id, failed);
        });
        ZObject::connect(&ftp, &ZFtp::done, [this](bool failed) {
            ++doneCount;
            lastDoneFailed = failed;
        });
        ZObject::connect(&ftp, &ZFtp::listInfo, [this](const ZUrlInfo &i) { listing.push_back(i); });
        ZObject::connect(&ftp, &ZFtp::rawCommandReply, [this](int code, const ZString &text) {
            raw.emplace_back(code, text.toStdString());
        });
        ZObject::connect(&ftp, &ZFtp::stateChanged, [this](int s) { states.push_back(s); });
        ZObject::connect(&ftp, &ZFtp::readyRead, [this] { received += bytes(ftp.readAll()); });
    }
    // Waits for a done() not yet waited for: one may already have come while the test
    // pumped events for its peer. False on time-out.
    bool waitDone()
    {
        if (!pumpUntil([&] { return doneCount > doneSeen; }))
            return false;
        doneSeen = doneCount;
        return true;
    }
    bool failed(int id) const
    {
        for (const auto &f : finished)
            if (f.first == id)
                return f.second;
        ADD_FAILURE() << "command " << id << " did not finish";
        return true;
    }
    bool didFinish(int id) const
    {
        for (const auto &f : finished)
            if (f.first == id)
                return true;
        return false;
    }
    std::string errorString() const { return ftp.errorString().toStdString(); }

    ZFtp ftp;
    std::vector<int> started;
    std::vector<std::pair<int, bool>> finished;
    std::vector<ZUrlInfo> listing;
    std::vector<std::pair<int, std::string>> raw;
    std::vector<int> states;
    std::string received;
    int doneCount = 0;
    int doneSeen = 0;
    bool lastDoneFailed = false;
};

} // namespace ftptest

#endif
