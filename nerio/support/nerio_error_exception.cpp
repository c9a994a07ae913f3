/*
 * Builds the texts of the exception family from virtual getters, so a derived class adds its
 * message, data or call by overriding a getter and leaves the formatting here. what() stores its
 * text in the object, while toString() builds a new one at each call.
 */
#include "nerio/support/nerio_error_exception.h"

namespace nerio {
namespace r0main {

NerioErrorException::NerioErrorException(NerioErrorCode code) : errorCode(code) {}

// Leaves whatText null: a unique_ptr cannot be copied, and the copy formats its own text when
// asked.
NerioErrorException::NerioErrorException(const NerioErrorException& other)
    : std::exception(other), errorCode(other.errorCode)
{
}

NerioErrorException& NerioErrorException::operator=(const NerioErrorException& other)
{
    if (this != &other) {
        errorCode = other.errorCode;
        // The stored text describes the old code. Dropping it also ends the life of any pointer an
        // earlier what() returned.
        whatText.reset();
    }
    return *this;
}

NerioErrorException::~NerioErrorException() = default;

const char* NerioErrorException::what() const noexcept
{
    if (whatText)
        return whatText->c_str();
    // what() is noexcept, so an exception leaving it would end the program. If building the text
    // fails, for instance for lack of memory, the bare class name is returned and nothing is
    // stored.
    try {
        std::string text = getClassName();
        text += "(errorCode=";
        text += nerioErrorCodeToString(errorCode);
        const std::string message = getMessage();
        if (!message.empty())
            text += ", message=" + message;
        const std::string data = getData();
        if (!data.empty())
            text += ", data=" + data;
        // A stored request that no longer decodes must not take what() down.
        std::string call;
        try {
            call = getCall();
        } catch (const NerioErrorException&) {
            call.clear();
        }
        if (!call.empty())
            text += ", call=" + call;
        text += ")";
        whatText.reset(new std::string(std::move(text)));
        return whatText->c_str();
    } catch (...) {
        return getClassName();
    }
}

std::string NerioErrorException::getMessage() const { return std::string(); }

// The base class has no message to store, so the text is dropped; NerioErrorExceptionString keeps
// it.
void NerioErrorException::setMessage(const std::string&) {}

std::string NerioErrorException::getData() const { return std::string(); }

std::string NerioErrorException::getCall() const { return std::string(); }

std::string NerioErrorException::toString() const
{
    std::string text = nerioErrorCodeToString(errorCode);
    const std::string message = getMessage();
    if (!message.empty())
        text += ": " + message;
    const std::string data = getData();
    if (!data.empty())
        text += " (data=" + data + ")";
    // Unlike in what(), an exception from getCall() passes on to the caller of toString().
    const std::string call = getCall();
    if (!call.empty())
        text += " (call=" + call + ")";
    return text;
}

const char* NerioErrorException::getClassName() const { return "NerioErrorException"; }

} // namespace r0main
} // namespace nerio
