#pragma once
// The exception base of the framework and of the business model.

#include "platform/Exception.h"

#include <string>

class DovException : public Exception {
public:
    using Exception::Exception;
};

// An argument outside what an operation accepts.
class DovInvalidArgument : public DovException {
public:
    using DovException::DovException;
};

// A registration (client, seller, product...) that is switched off.
class ECadastroInativo : public DovException {
public:
    explicit ECadastroInativo(const std::string& name);
};
