/*
 * Sends one HTTP request with any method through a local QNetworkAccessManager. It then waits in a
 * nested event loop until the reply finishes or 10 s pass. Status, body, error and headers are
 * then copied into an HttpAnswer, and json and header read them back.
 */
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <utility>
#include <vector>

// One HTTP request to a server of this process, answered within 10 s (the event
// loop runs meanwhile, so the server does its work).
struct HttpAnswer
{
    int status = 0;   // 0: no answer
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    std::vector<std::pair<QByteArray, QByteArray>> headers;

    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    // Header names are matched case-insensitively and the first match is returned; a missing
    // header gives an empty array.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
};

inline HttpAnswer HttpCall(const QUrl &url, const QByteArray &method, const QByteArray &body = {},
                           const std::vector<std::pair<QByteArray, QByteArray>> &headers = {},
                           const QSslConfiguration *ssl = nullptr)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    for (const auto &[key, value] : headers)
        request.setRawHeader(key, value);
    // The JSON content type is only set when there is a body.
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    if (ssl)
        request.setSslConfiguration(*ssl);
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Both the reply and the timer quit the same loop, so whichever comes first ends the wait.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    HttpAnswer answer;
    // After a timeout the reply is unfinished, so the answer keeps status 0 and an empty body.
    if (reply->isFinished()) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.error = reply->error();
        for (const auto &pair : reply->rawHeaderPairs())
            answer.headers.emplace_back(pair.first, pair.second);
    }
    // Aborting stops a request that is still running before the manager leaves scope.
    reply->abort();
    reply->deleteLater();
    return answer;
}
