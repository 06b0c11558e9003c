#include "core/infrastructure/StreamWrapper.h"

#include "common/Stream.h"
#include "common/StringUtilities.h"
#include "core/infrastructure/BaseException.h"
#include "core/infrastructure/Logger.h"
#include "platform/com/Error.h"

namespace {

void CheckStream(HRESULT result, std::source_location where = std::source_location::current())
{
    if (result != S_OK)
        throw CBaseException(ErrorCode::StreamError, std::to_wstring(result), where);
}

std::uint64_t Seek(IStream& stream, STREAM_SEEK origin, std::uint64_t offset = 0,
                   std::source_location where = std::source_location::current())
{
    ULARGE_INTEGER position{};
    CheckStream(stream.Seek({.QuadPart = static_cast<LONGLONG>(offset)}, origin, &position), where);
    return position.QuadPart;
}

// The width of a type that is stored as it lies in memory; 0 for the others.
std::size_t NumberSize(VARTYPE type)
{
    switch (type) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
        return 8;
    default:
        return 0;
    }
}

bool IsObject(VARTYPE type)
{
    return type == VT_UNKNOWN || type == VT_DISPATCH;
}

HRESULT ChangeType(VARIANT& target, const VARIANT& source, VARTYPE type)
{
    return VariantChangeTypeEx(&target, const_cast<VARIANT*>(&source), LOCALE_INVARIANT, 0, type);
}

} // namespace

CStreamWrapper::CStreamWrapper(IStream* stream) : m_stream(stream) {}

com::Ptr<IStream> CStreamWrapper::CreateMemoryStream()
{
    com::Ptr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put())))
        throw CBaseException(ErrorCode::CannotCreateComObject, L"IStream");
    return stream;
}

std::uint32_t CStreamWrapper::ReadDWORD()
{
    std::uint32_t value = 0;
    CheckStream(ReadExactly(Stream(), &value, sizeof value));
    return value;
}

void CStreamWrapper::WriteDWORD(std::uint32_t value)
{
    CheckStream(WriteExactly(Stream(), &value, sizeof value));
}

std::wstring CStreamWrapper::ReadString()
{
    return CStringUtilities::ReadFromStream(&Stream());
}

void CStreamWrapper::WriteString(std::wstring_view text)
{
    CStringUtilities::WriteToStream(text, &Stream());
}

com::Variant CStreamWrapper::ReadVariant()
{
    VARTYPE type = VT_EMPTY;
    CheckStream(ReadExactly(Stream(), &type, sizeof type));

    com::Variant result;
    VARIANT& value = *result.Put();
    if (const std::size_t size = NumberSize(type)) {
        CheckStream(ReadExactly(Stream(), &value.llVal, size));
        value.vt = type;
    } else if (IsObject(type)) {
        CLSID classId{};
        CheckStream(ReadExactly(Stream(), &classId, sizeof classId));
        CheckStream(classId == CLSID{} ? S_OK : DISP_E_BADVARTYPE);
        value.punkVal = nullptr;
        value.vt = type;
    } else {
        std::wstring text;
        CheckStream(ReadCountedText(Stream(), text));
        if (!text.empty()) {
            // A text without its terminator would lose its last character instead.
            CheckStream(text.back() == L'\0' ? S_OK : STG_E_DOCFILECORRUPT);
            text.pop_back();
        }
        CheckStream(ChangeType(value, com::Variant(text), type));
        // A value that can't be written back (a null, for one) would leave a project that loads but never saves.
        com::Variant back;
        CheckStream(ChangeType(*back.Put(), value, VT_BSTR));
    }
    return result;
}

void CStreamWrapper::WriteVariant(const VARIANT& value)
{
    CheckStream(WriteExactly(Stream(), &value.vt, sizeof value.vt));

    if (const std::size_t size = NumberSize(value.vt)) {
        CheckStream(WriteExactly(Stream(), &value.llVal, size));
    } else if (IsObject(value.vt)) {
        const CLSID none{};
        CheckStream(value.punkVal ? DISP_E_BADVARTYPE : WriteExactly(Stream(), &none, sizeof none));
    } else if (value.vt == VT_BSTR && !value.bstrVal) {
        WriteDWORD(0);
    } else {
        com::Variant text;
        CheckStream(ChangeType(*text.Put(), value, VT_BSTR));
        CheckStream(WriteCountedText(Stream(), text.ToText() + L'\0'));
    }
}

void CStreamWrapper::StoreSeekPointer()
{
    m_storedPosition = Seek(Stream(), STREAM_SEEK_CUR);
}

void CStreamWrapper::RestoreSeekPointer()
{
    Seek(Stream(), STREAM_SEEK_SET, m_storedPosition);
}

void CStreamWrapper::FindInitialReadPosition()
{
    const std::uint64_t position = Seek(Stream(), STREAM_SEEK_CUR);
    if (position == 0)
        return;

    Log(LogLevel::Warning, L"Stream pointer is not 0!");
    if (position == Seek(Stream(), STREAM_SEEK_END)) {
        Log(LogLevel::Warning, L"Stream pointer was at the end of the stream. Set pointer to 0!");
        Seek(Stream(), STREAM_SEEK_SET);
    } else {
        m_storedPosition = Seek(Stream(), STREAM_SEEK_SET, position);
    }
}

IStream& CStreamWrapper::Stream(std::source_location where) const
{
    if (!m_stream)
        throw CBaseException(ErrorCode::NotInitialized, {}, where);
    return *m_stream.Get();
}

std::uint32_t GetStreamSize(IStream* stream)
{
    com::Check(stream ? S_OK : E_POINTER);
    return static_cast<std::uint32_t>(Seek(*stream, STREAM_SEEK_END));
}
