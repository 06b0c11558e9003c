#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/Ptr.h"
#include "platform/idl/Fdt.h"
#include "tools/frame/Container.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace frame {

namespace detail {

template <class Argument>
auto ToCom(const Argument& argument)
{
    if constexpr (std::is_convertible_v<Argument, std::wstring_view>)
        return com::Bstr(argument);
    else
        return argument;
}

} // namespace detail

// Calls a method whose last parameter is its result, with texts for BSTRs, and throws when the call itself fails:
// Ask(dtm, &IDtm::Config, document) gives a bool, Ask(dtm, &IDtmInformation::GetInformation) a text.
template <class Object, class I, class... Parameters, class... Arguments>
auto Ask(const com::Ptr<Object>& object, HRESULT (STDMETHODCALLTYPE I::*method)(Parameters...),
         const Arguments&... arguments)
{
    using Result = std::remove_pointer_t<std::tuple_element_t<sizeof...(Arguments), std::tuple<Parameters...>>>;
    const auto call = [&](Result* result) {
        com::Check((object.template Query<I>().Get()->*method)(detail::ToCom(arguments)..., result));
    };
    if constexpr (std::is_same_v<Result, BSTR>) {
        com::Bstr text;
        call(text.Put());
        return text.Text();
    } else {
        static_assert(std::is_arithmetic_v<Result>);
        Result result{};
        call(&result);
        return static_cast<std::conditional_t<std::is_same_v<Result, VARIANT_BOOL>, bool, Result>>(result);
    }
}

// A data set as a project stores it.
using ProjectData = std::vector<std::uint8_t>;

com::Ptr<IStream> MakeStream(std::span<const std::uint8_t> data = {});
ProjectData StreamData(const com::Ptr<IStream>& stream);

// The documents that a frame sends.
std::wstring UserDocument(std::wstring_view userLevel = L"planningEngineer");
std::wstring OperationPhaseDocument(std::wstring_view phase = L"notSupported");
std::wstring FunctionCallDocument(int functionId);
// For IDtm::InitNew: the first device type of a DTM's information document.
std::wstring DeviceTypeDocument(std::wstring_view information);

// One DTM in the frame, known through COM alone. The steps throw std::runtime_error when the DTM refuses them.
class Dtm {
public:
    // Creates the object and nothing more.
    explicit Dtm(std::wstring systemTag = L"DTM-1");
    // Takes an object that was just created elsewhere.
    Dtm(com::Ptr<IDtm> object, std::wstring systemTag);
    Dtm(const Dtm&) = delete;
    Dtm& operator=(const Dtm&) = delete;
    // Takes the DTM through the steps that are left of its life.
    ~Dtm();

    const com::Ptr<IDtm>& Object() const { return m_dtm; }
    Container& Frame() const { return *m_container; }
    const std::wstring& SystemTag() const { return m_systemTag; }

    template <class Method, class... Arguments>
    auto Ask(Method method, const Arguments&... arguments) const
    {
        return frame::Ask(m_dtm, method, arguments...);
    }

    void GiveEnvironment();
    // Brings the new object to the state Running, where it waits for its user.
    void Create();
    void Configure(std::wstring_view userLevel = L"planningEngineer");
    // Each of these brings the new object to the state Configured.
    void StartNew(std::wstring_view userLevel = L"planningEngineer");
    void StartFrom(std::span<const std::uint8_t> project, std::wstring_view userLevel = L"planningEngineer");

    ProjectData Save() const;

    void Connect(IFdtCommunication* channel);
    bool IsConnected() const { return m_connected; }
    // These two wait for the DTM's confirmation. Release only lets go of a DTM that has confirmed its release already.
    void Disconnect();
    void Release();
    // As the frame does when the positioner has been given another polling address, where another one may answer.
    void MoveTo(std::wstring_view address);

private:
    void AwaitConfirmation(std::wstring_view event, HRESULT (STDMETHODCALLTYPE IDtm::*request)(VARIANT_BOOL*));

    std::wstring m_systemTag;
    com::Ptr<Container> m_container;
    com::Ptr<IDtm> m_dtm;
    bool m_hasEnvironment = false;
    bool m_connected = false;
};

} // namespace frame
