#pragma once
// The base exception of the whole program and the platform's own failures
// (conversions, files, the operating system). Messages are UTF-8.

#include <stdexcept>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }
    void SetMessage(std::string message) { FMessage = std::move(message); }

private:
    std::string FMessage;
};

// A text or value that cannot be converted to the type asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A variant that holds a value of a type that cannot become the type asked for.
class EVariantTypeCastError : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// Integer or fixed-point division by zero, or a result out of range.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

// Reading or writing a file failed.
class EInOutError : public Exception {
public:
    EInOutError(std::string message, int errorCode = 0) : Exception(std::move(message)), ErrorCode(errorCode) {}
    int ErrorCode;
};

// An operating-system call failed; the message is the system's own text.
class EOSError : public Exception {
public:
    EOSError(std::string message, int errorCode = 0) : Exception(std::move(message)), ErrorCode(errorCode) {}
    int ErrorCode;
};
