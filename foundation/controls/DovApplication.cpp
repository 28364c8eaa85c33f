/*
 * Routes failures to one replaceable handler. Guard and PostException both end in
 * HandleCurrentException, which turns whatever was thrown into a std::exception for
 * HandleException.
 */
#include "foundation/controls/DovApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <stdexcept>
#include <utility>

namespace DovApplication {

namespace {

TExceptionHandler& Handler() {
    static TExceptionHandler handler;
    return handler;
}

void ShowPlain(const std::exception& error) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          QString::fromUtf8(error.what()));
}

}  // namespace

void SetExceptionHandler(TExceptionHandler handler) {
    Handler() = std::move(handler);
}

void HandleException(const std::exception& error) {
    if (Handler()) {
        Handler()(error);
    } else {
        ShowPlain(error);
    }
}

void HandleCurrentException() {
    try {
        // Rethrows the exception being handled to sort it by type; with none being handled, this
        // ends the program.
        throw;
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleException(std::runtime_error("Erro desconhecido"));
    }
}

void PostException(std::exception_ptr error) {
    // The lambda's copy of the pointer keeps the exception alive until the event loop runs the
    // timer.
    QTimer::singleShot(0, qApp, [error] {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            HandleCurrentException();
        }
    });
}

}  // namespace DovApplication
