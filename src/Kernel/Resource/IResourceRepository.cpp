/*
 * Turns resource requests into HTTP calls and their replies back into resource objects. The
 * request forms funnel into request(), which checks id and action text, builds path and method and
 * hands them to mHttpService. The service answers through onFinishedDownloading or
 * onFailedDownloading, and the data object kept with the request carries the expected type, the
 * target id and the delegates from one half to the other. Replies are read through an XML or a
 * binary reader, and newly built objects meet ResourceCache before a delegate sees them. A refused
 * request takes the same failure path as a failed reply.
 */
#include "Kernel/Resource/IResourceRepository.h"

#include "Kernel/Resource/ResourceCredentials.h"

#include "Host/Foundation/Format.h"
#include "Host/Foundation/Log.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/Xml/XmlReader.h"
#include "Platform/Email/EmailPrompter.h"

#include <algorithm>
#include <span>

// request() compares its action text with these five. Any other text counts as a custom action and
// becomes part of the path.
char const* const IndexResourceAction = "index";
char const* const ShowResourceAction = "show";
char const* const CreateResourceAction = "create";
char const* const UpdateResourceAction = "update";
char const* const DestroyResourceAction = "destroy";

namespace {

char const* const cgXmlContentType = "application/xml";
char const* const cgBinaryContentType = "application/BinarySdbmKeyedWriter";

bool isPathCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a character isHex accepted. Digits sort below letters, and setting bit 0x20 folds upper
// case to lower, so 'F' becomes 'f' and gives 5 + 10 = 15.
int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// A segment of path characters and percent escapes (a device identifier, escaped), none of
// which may stand for a separator ("/", "\\") or NUL; neither empty nor "." or ".." once decoded.
bool isSafeSegment(std::string const& segment)
{
    std::string decoded;
    for (size_t i = 0; i < segment.size(); ++i) {
        char c = segment[i];
        if (isPathCharacter(c)) {
            decoded += c;
            continue;
        }
        // An escape needs two characters after the "%": in "a%4" the sign is at 1 and 1 + 2
        // reaches the size 3, so the segment is refused before segment[i + 2] is read.
        if (c != '%' || i + 2 >= segment.size() || !isHex(segment[i + 1]) || !isHex(segment[i + 2]))
            return false;
        // "%41" gives 4 * 16 + 1 = 65, the letter A. The decoded byte is what gets tested, so
        // "%2F" is refused like a plain "/".
        char byte = static_cast<char>(hexValue(segment[i + 1]) * 16 + hexValue(segment[i + 2]));
        if (byte == '/' || byte == '\\' || byte == '\0')
            return false;
        decoded += byte;
        i += 2;
    }
    // Testing the decoded text catches escaped dots as well: "%2e%2e" ends up as ".." and is
    // refused.
    return !decoded.empty() && decoded != "." && decoded != "..";
}

// "/"-separated segments (see isSafeSegment).
bool isSafeRelativePath(std::string const& path)
{
    if (path.empty())
        return false;
    size_t start = 0;
    // The "<=" lets a trailing slash be seen. For "a/" the second round starts at 2, equal to the
    // size, and finds an empty segment, which is refused; a leading or doubled slash fails the
    // same way. For "a" the start moves to 2, past the size 1, and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (!isSafeSegment(path.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// Escapes are checked for their shape only and not decoded. An empty query passes, and a further
// "?" does not.
bool isSafeQuery(std::string const& query)
{
    for (size_t i = 0; i < query.size(); ++i) {
        char c = query[i];
        if (isPathCharacter(c) || c == '=' || c == '&')
            continue;
        if (c == '%' && i + 2 < query.size() + 0 && isHex(query[i + 1]) && isHex(query[i + 2])) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

bool isXmlReader(ISerializer* reader) { return reader && reader->GetRTTI()->IsKindOf(&XmlReader::s_RTTI); }

// An XML reply whose document did not parse holds nothing to read.
bool readerHoldsDocument(ISerializer* reader)
{
    if (auto* xml = onCheckedCast<XmlReader>(reader))
        return xml->getDocument() && xml->getDocument()->hasDocumentElement();
    return true;
}

// After an XML scope was opened: whether the element was there.
bool xmlScopeIsPresent(ISerializer* reader)
{
    auto* xml = onCheckedCast<XmlReader>(reader);
    return !xml || !xml->getDocument()->getCurrentScopeShortName().empty();
}

} // namespace

// Goes by the last letter alone: "class" gives "classes", "city" gives "cities", and "day" would
// give "daies". A name that does not fit these rules needs its plural passed to the constructor.
std::string ResourceScanner::pluralize(std::string const& name)
{
    if (name.empty())
        return std::string();
    char last = name.back();
    if (last == 's')
        return name + "es";
    if (last == 'y')
        return name.substr(0, name.size() - 1) + "ies";
    return name + "s";
}

// The caller must hold the returned scope for as long as it reads the element. For a non-XML
// reader the result is null and the object's keys are read at the current level, so code using
// this must accept a null scope.
std::unique_ptr<ISerializer::Scope> onBeginDeserializingResource(ISerializer* reader, std::string const& name)
{
    if (!isXmlReader(reader))
        return nullptr;
    return std::make_unique<ISerializer::Scope>(reader, name.c_str(), false);
}

IResourceRepository::IResourceRepository(onRetainedPtr<NSString> elementName, onRetainedPtr<NSString> plural,
                                         onRetainedPtr<NSString> resourcePath)
    : mHttpService(this), mResourcePath(std::move(resourcePath)), mPlural(std::move(plural)),
      mElementName(std::move(elementName))
{
    // The plural is settled before the path because the path falls back to it: an element name
    // "city" with nothing else given yields "cities" for both.
    if (mPlural.isNil())
        mPlural = onRetainedPtr<NSString>(ResourceScanner::pluralize(mElementName.str()));
    if (mResourcePath.isNil())
        mResourcePath = mPlural;
}

IResourceRepository::~IResourceRepository() = default;

// Slashes are allowed, so an action may span several path segments.
bool IResourceRepository::isSafeActionText(std::string const& text) { return isSafeRelativePath(text); }

// Splits at the first "?": "maps/7?x=1" is checked as the path "maps/7" and the query "x=1". A
// colon is not a path character, so an absolute address with a scheme is refused and URL ids stay
// relative.
bool IResourceRepository::isSafeUrlIdText(std::string const& text)
{
    size_t question = text.find('?');
    if (question == std::string::npos)
        return isSafeRelativePath(text);
    return isSafeRelativePath(text.substr(0, question)) && isSafeQuery(text.substr(question + 1));
}

// Checks first, then path and method, then the writer's fields, and only then the service. Each
// refusal returns through failAtOnce, so the failure delegate runs before this call returns and
// callers must be ready for that.
void IResourceRepository::request(onRTTI const* type, std::string const& action, onOCDelegate const& success,
                                  onOCDelegate const& failure, Writer writer, IResourceId const* id, UserData userData,
                                  onPointer<IResource> resource, std::optional<std::string> const& method,
                                  HttpRequest::HeaderFields const& secretHeaders)
{
    std::string const& resourcePath = mResourcePath.str();
    std::string path;
    std::string chosenMethod;
    bool const isIndex = action == IndexResourceAction;
    bool const isShow = action == ShowResourceAction;
    bool const isCreate = action == CreateResourceAction;
    bool const isUpdate = action == UpdateResourceAction;
    bool const isDestroy = action == DestroyResourceAction;
    bool const isCustom = !(isIndex || isShow || isCreate || isUpdate || isDestroy);

    // An object is addressed by its server id only (show may also use a URL id): the number of
    // a local or invalid id would name some other object on the server.
    bool const needsId = isShow || isUpdate || isDestroy;
    // Index and create ignore a passed id. A custom action may go without one, but an id given to
    // it must be a remote id; a URL id is usable for show alone.
    if ((needsId && !id) || (id && (isShow || isUpdate || isDestroy || isCustom))) {
        bool const usable = id && (id->hasValidRemoteId() || (isShow && id->isUrl()));
        if (!usable) {
            failAtOnce(type, action, success, failure, userData, "the object has no server id");
            return;
        }
    }
    // The action text is placed in the path as it stands, so it has to pass before a path is
    // formed. The five built-in names are not written into the path and need no check.
    if (isCustom && !isSafeActionText(action)) {
        failAtOnce(type, action, success, failure, userData, "unusable action text");
        return;
    }

    int const number = id ? static_cast<int>(id->getRemoteId()) : 0;
    // With the resource path "cities", index and create use "cities.xml", remote id 7 uses
    // "cities/7.xml", and a custom action "visit" uses "cities/7/visit.xml", or "cities/visit.xml"
    // without an id.
    if (isIndex) {
        path = ns::format("%s.xml", resourcePath.c_str());
        chosenMethod = "GET";
    } else if (isShow) {
        if (id->isUrl()) {
            if (!isSafeUrlIdText(id->getRemoteUrl().str())) {
                failAtOnce(type, action, success, failure, userData, "unusable URL id");
                return;
            }
            // A URL id is the whole path: neither the resource path nor ".xml" is added.
            path = id->getRemoteUrl().str();
        } else {
            path = ns::format("%s/%d.xml", resourcePath.c_str(), number);
        }
        chosenMethod = "GET";
    } else if (isCreate) {
        path = ns::format("%s.xml", resourcePath.c_str());
        chosenMethod = "POST";
    } else if (isUpdate) {
        path = ns::format("%s/%d.xml", resourcePath.c_str(), number);
        chosenMethod = "PUT";
    } else if (isDestroy) {
        path = ns::format("%s/%d.xml", resourcePath.c_str(), number);
        chosenMethod = "DELETE";
    } else {
        if (id)
            path = ns::format("%s/%d/%s.xml", resourcePath.c_str(), number, action.c_str());
        else
            path = ns::format("%s/%s.xml", resourcePath.c_str(), action.c_str());
        // The method argument counts for custom actions only; the built-in ones have fixed
        // methods.
        chosenMethod = method.value_or("GET");
    }

    HttpRequest::Body body;
    std::optional<std::string> boundary;
    if (writer) {
        // PUT and POST carry the writer's fields as a multipart body, whose boundary must travel
        // with it so that the parts can be told apart. Other methods, including a custom one, put
        // the fields in the query string.
        if (chosenMethod == "PUT" || chosenMethod == "POST") {
            body = writer->getMultipartFormHTTPBody();
            boundary = writer->getMultipartFormBoundary();
        } else {
            path += "?" + writer->getQueryString();
        }
    }

    // The reply is matched against the requested id later, when the caller's object may be gone,
    // so the request gets a clone of its own. Cloning also keeps the id's resource class, which
    // equality depends on.
    std::unique_ptr<IResourceId> idCopy = id ? id->clone() : nullptr;
    mHttpService.startRequest(path, chosenMethod, body, success, failure, action, std::move(userData), boundary, type,
                              std::move(resource), idCopy, secretHeaders);
}

// Builds the data object a real request would have had, with empty strings where path and method
// are unused, so that onFailed and the failure delegate see a refusal much like a failed reply.
// The body is null because nothing was received.
void IResourceRepository::failAtOnce(onRTTI const* type, std::string const& action, onOCDelegate const& success,
                                     onOCDelegate const& failure, UserData userData, std::string const& why)
{
    ns::logInfo("Resource request refused (%s): %s", action.c_str(), why.c_str());
    onPointer<ResourceHttpRequestData> data(new ResourceHttpRequestData(success, failure, std::string(), std::string(),
                                                                        action, std::move(userData), type,
                                                                        onPointer<IResource>(), nullptr));
    runFailurePath(data.get(), nullptr);
}

void IResourceRepository::requestResources(onRTTI const* type, onOCDelegate const& success, onOCDelegate const& failure,
                                           Writer writer, UserData userData)
{
    request(type, IndexResourceAction, success, failure, std::move(writer), nullptr, std::move(userData),
            onPointer<IResource>(), std::nullopt);
}

void IResourceRepository::requestResources(onRTTI const* type, int page, int perPage, onOCDelegate const& success,
                                           onOCDelegate const& failure, Writer writer, UserData userData)
{
    // The page fields need a writer to go into; a writer from the caller keeps its own fields and
    // gains these.
    if (!writer)
        writer = Writer(new HttpNestedQueryStringWriter());
    // A page of 0 or less leaves the key out, while per_page is sent whatever its value. The
    // overload that takes an action also drops a per_page of 0 or less.
    if (page > 0)
        writer->io("page", page);
    writer->io("per_page", perPage);
    requestResources(type, success, failure, std::move(writer), std::move(userData));
}

void IResourceRepository::requestResources(std::string const& action, onRTTI const* type, int page, int perPage,
                                           onOCDelegate const& success, onOCDelegate const& failure, Writer writer,
                                           IResourceId const* id, UserData userData,
                                           std::optional<std::string> const& method)
{
    if (!writer)
        writer = Writer(new HttpNestedQueryStringWriter());
    if (page > 0)
        writer->io("page", page);
    if (perPage > 0)
        writer->io("per_page", perPage);
    request(type, action, success, failure, std::move(writer), id, std::move(userData), onPointer<IResource>(), method);
}

void IResourceRepository::requestResource(IResourceId const& id, onOCDelegate const& success,
                                          onOCDelegate const& failure, Writer writer, UserData userData)
{
    // The expected reply type comes from the id itself, so a ResourceId<T> asks for an object of
    // class T.
    request(id.getResourceType(), ShowResourceAction, success, failure, std::move(writer), &id, std::move(userData),
            onPointer<IResource>(), std::nullopt);
}

void IResourceRepository::requestResource(IResourceId const& id, onOCDelegate const& success,
                                          onOCDelegate const& failure)
{
    requestResource(id, success, failure, Writer(), UserData());
}

void IResourceRepository::requestResource(std::string const& action, onRTTI const* type, onOCDelegate const& success,
                                          onOCDelegate const& failure, Writer writer, IResourceId const* id,
                                          UserData userData, std::optional<std::string> const& method,
                                          HttpRequest::HeaderFields const& secretHeaders)
{
    request(type, action, success, failure, std::move(writer), id, std::move(userData), onPointer<IResource>(), method,
            secretHeaders);
}

void IResourceRepository::createResource(onPointer<IResource> resource, onOCDelegate const& success,
                                         onOCDelegate const& failure, UserData userData)
{
    // Must come first, because the type and the fields below are taken from the resource. With no
    // object there is no type to pass on either.
    if (!resource) {
        failAtOnce(nullptr, CreateResourceAction, success, failure, std::move(userData), "nothing to create");
        return;
    }
    Writer writer(new HttpNestedQueryStringWriter());
    {
        // The fields are nested under the element name, and the scope must close before request()
        // asks the writer for its body.
        ISerializer::Scope scope(writer.get(), mElementName.str().c_str(), false);
        resource->serialize(writer.get());
    }
    // The resource goes along with the request so that the reply can be read into this same
    // object, which then takes the id the server gave it.
    request(resource->GetRTTI(), CreateResourceAction, success, failure, std::move(writer), nullptr,
            std::move(userData), resource, std::nullopt);
}

// Replies ------------------------------------------------------------------------------------

void IResourceRepository::onFinishedDownloading(HttpServiceRequestContainer* container)
{
    if (!container)
        return;
    auto* data = onCheckedCast<ResourceHttpRequestData>(container->mUserData.get());
    if (!data)
        return;
    HttpRequest* request = container->mRequest.get();
    ns::Ref<ns::Object> result;
    if (!unpackAndResolveResponse(request->contentType(), request->contentDisposition(), request->data(), data,
                                  result)) {
        runFailurePath(data, &request->data());
        return;
    }
    // onFinished runs before the success delegate. The local result keeps its reference until the
    // delegate returns, and it is null when the request named no resource type.
    onFinished(data, &request->data());
    data->mSuccessDelegate.invoke(result.get());
}

void IResourceRepository::onFailedDownloading(HttpServiceRequestContainer* container)
{
    if (!container)
        return;
    // Unlike the finished path, missing data does not end the call here: onFailed still runs, so
    // an override must accept null data and a null body.
    auto* data = onCheckedCast<ResourceHttpRequestData>(container->mUserData.get());
    // Credentials the service no longer takes are not sent again with every later request:
    // each would count as a failed sign-in and soon lock the player out.
    if (data && container->mRequest && container->mRequest->statusCode() == 401)
        ResourceCredentials::refused(data->mSentCredentials, bool(container->mRequest->responseHeaderField(
                                                                 ResourceCredentials::kAccountElsewhereHeader)));
    runFailurePath(data, container->mRequest ? &container->mRequest->data() : nullptr);
}

void IResourceRepository::runFailurePath(ResourceHttpRequestData* data, std::vector<uint8_t> const* body)
{
    onFailed(data, body);
    if (data)
        data->mFailureDelegate.invoke(nullptr);
}

// Answers an empty pointer for a nil or unknown content type, which the callers treat as an
// unusable reply. The type is searched for as a substring, so parameters after it, as in
// "application/xml; charset=utf-8", do no harm.
onPointer<ISerializer> IResourceRepository::createReaderFromContentType(onRetainedPtr<NSString> const& contentType,
                                                                        std::vector<uint8_t> const& body)
{
    if (contentType.isNil())
        return onPointer<ISerializer>();
    if (contentType->find(cgXmlContentType) != std::string::npos) {
        auto transform =
            static_cast<onRetainedPtr<NSString> (*)(std::string const&)>(&EmailPrompter::convertFromValidParameter);
        return onPointer<ISerializer>(new XmlReader(std::span<uint8_t const>(body.data(), body.size()), transform));
    }
    if (contentType->find(cgBinaryContentType) != std::string::npos) {
        onPointer<BinarySource> source(
            new BinaryMemorySource(reinterpret_cast<char const*>(body.data()), static_cast<unsigned int>(body.size())));
        return onPointer<ISerializer>(new BinarySdbmKeyedReader(source, true));
    }
    return onPointer<ISerializer>();
}

bool IResourceRepository::unpackAndResolveResponse(onRetainedPtr<NSString> const& contentType,
                                                   onRetainedPtr<NSString> const& contentDisposition,
                                                   std::vector<uint8_t> const& body,
                                                   ResourceHttpRequestData const* data, ns::Ref<ns::Object>& result)
{
    result = nullptr;
    if (!data)
        return false;
    // With no type expected the body is not looked at, and the request succeeds with a null
    // result.
    if (!data->mResourceType)
        return true;
    if (!data->mResourceType->HasDeserializer())
        return false;
    onPointer<ISerializer> reader = createReaderFromContentType(contentType, body);
    if (!reader || !readerHoldsDocument(reader.get()))
        return false;

    // The disposition must be exactly "paginated". The series code makes its own readers from the
    // body, so the reader above only serves to check that the reply can be read.
    if (!contentDisposition.isNil() && *contentDisposition == "paginated") {
        ns::Ref<PaginatedResourceResponse> page = PaginatedResourceResponse::paginatedResponse();
        if (!unpackResourceSeries(contentType, body, page.get(), data->mResourceType))
            return false;
        result = page;
        return true;
    }

    onResourcePtr<IResource> handle;
    // Only update and create replies may overwrite the caller's object; with other actions a
    // passed resource is left alone.
    bool const intoExisting = data->mAction == UpdateResourceAction || data->mAction == CreateResourceAction;
    if (intoExisting && data->mExistingResource) {
        if (!unpackSingleResourceIntoExisting(contentType, body, data->mExistingResource, handle))
            return false;
    }
    // With no existing object filled, the handle is still empty and a new object is built. The
    // reader has had no fields read from it yet, so it starts at the beginning of the reply.
    if (!handle.getOrLoadFromInMemoryCache()) {
        bool missing = false;
        onPointer<IResource> fresh;
        {
            std::unique_ptr<ISerializer::Scope> scope = onBeginDeserializingResource(reader.get(), mElementName.str());
            fresh = deserializeSingleResource(reader.get(), data->mResourceType, &missing);
        }
        if (!fresh)
            return false;
        handle = resolveSingleResource(fresh, data->mTargetId.get());
        if (!handle.getOrLoadFromInMemoryCache())
            return false;
    }
    result = onOCResourcePtr::resourcePtrWith(&handle);
    return true;
}

// An empty result has two meanings, told apart by elementMissing: true when the XML element is not
// there, false when it is there but did not give a usable object. A series ends on the first and
// fails on the second.
onPointer<IResource> IResourceRepository::deserializeSingleResource(ISerializer* reader, onRTTI const* type,
                                                                    bool* elementMissing)
{
    if (elementMissing)
        *elementMissing = false;
    if (!xmlScopeIsPresent(reader)) {
        if (elementMissing)
            *elementMissing = true;
        return onPointer<IResource>();
    }
    onPointer<onSmartObject> built(type->DeserializeObject(reader));
    onPointer<IResource> object(built);
    // An object without an id could never be told from any other: the reply is unusable.
    if (!object || !object->GetRTTI()->IsKindOf(type) || !object->getUntypedId().isValid())
        return onPointer<IResource>();
    return object;
}

onResourcePtr<IResource> IResourceRepository::resolveSingleResource(onPointer<IResource> const& fresh,
                                                                    IResourceId const* requestedId)
{
    // Cloned before the id may be replaced below, since the cache needs the id the reply carried
    // too. Asked for by a URL id and answered with "id" 7, the object takes the URL id while
    // readId stays remote 7.
    std::unique_ptr<IResourceId> readId = fresh->getUntypedId().clone();
    // The object answers to the id it was asked for (a URL id, say), whatever the reply says.
    if (requestedId && *requestedId != fresh->getUntypedId())
        fresh->__do_not_use_this_forceSetId(requestedId);
    onResourcePtr<IResource> handle;
    ResourceCache* cache = ResourceCache::Instance();
    // The cache may answer with another object than the fresh one, so callers must go on with the
    // returned handle. Without a cache, or with an empty answer, the fresh object is used.
    onPointer<IResource> chosen = cache ? cache->cacheUnlessPresent(fresh, *readId) : fresh;
    handle.reset(chosen ? chosen.get() : fresh.get());
    return handle;
}

bool IResourceRepository::unpackSingleResourceIntoExisting(onRetainedPtr<NSString> const& contentType,
                                                           std::vector<uint8_t> const& body,
                                                           onPointer<IResource> const& existing,
                                                           onResourcePtr<IResource>& out)
{
    // Reading overwrites the caller's object, so the reply is checked first on its own reader:
    // it must hold the element and an id.
    {
        onPointer<ISerializer> probe = createReaderFromContentType(contentType, body);
        if (!probe)
            return false;
        std::unique_ptr<ISerializer::Scope> scope = onBeginDeserializingResource(probe.get(), mElementName.str());
        if (!xmlScopeIsPresent(probe.get()))
            return false;
        // The class of this id does not matter: only the keys read and the validity of the kind
        // are used.
        ResourceId<IResource> probeId;
        probeId.serialize(probe.get());
        if (!probeId.isValid())
            return false;
    }
    // A second reader is needed because the probe has already read part of the reply.
    onPointer<ISerializer> reader = createReaderFromContentType(contentType, body);
    out.reset(existing.get());
    // Reading decides the id anew, so the old one is cloned first. An object created without an id
    // that comes back as remote 12 differs from its previous id and is cached under the new one
    // before the entry of the old is deleted.
    std::unique_ptr<IResourceId> previousId = existing->getUntypedId().clone();
    {
        std::unique_ptr<ISerializer::Scope> scope = onBeginDeserializingResource(reader.get(), mElementName.str());
        existing->serialize(reader.get());
    }
    if (existing->getUntypedId() != *previousId) {
        if (ResourceCache* cache = ResourceCache::Instance()) {
            cache->unsafeCacheNakedPointer(existing);
            cache->deleteResourceFromCache(*previousId);
        }
    }
    return true;
}

bool IResourceRepository::unpackResourceSeries(onRetainedPtr<NSString> const& contentType,
                                               std::vector<uint8_t> const& body, PaginatedResourceResponse* page,
                                               onRTTI const* type)
{
    std::string const& plural = mPlural.str();
    // A page must carry its header: probe for "num_elements" on a reader of its own (a read
    // replaces the held text only when the key is present).
    {
        onPointer<ISerializer> probe = createReaderFromContentType(contentType, body);
        if (!probe)
            return false;
        ISerializer::Scope scope(probe.get(), plural.c_str(), false);
        if (!xmlScopeIsPresent(probe.get()))
            return false;
        onRetainedPtr<NSString> const sentinel("");
        onRetainedPtr<NSString> count = sentinel;
        probe->io("num_elements", count);
        // Compares addresses, not text, so a "num_elements" that is present but empty still counts
        // as a header.
        if (count.get() == sentinel.get())
            return false;
    }

    onPointer<ISerializer> reader = createReaderFromContentType(contentType, body);
    bool const xml = isXmlReader(reader.get());
    std::vector<onPointer<IResource>> objects;
    {
        ISerializer::Scope scope(reader.get(), plural.c_str(), false);
        page->serializeHeader(reader.get());
        // The header's count is only a claim by the reply, so it is capped before the loop, and
        // the memory reserved up front has a lower or equal bound of its own.
        unsigned int const wanted = std::min(page->numElements(), kMaxPageElements);
        objects.reserve(std::min(wanted, PaginatedResourceResponse::kMaxReservedResources));
        for (unsigned int i = 0; i < wanted; ++i) {
            bool missing = false;
            onPointer<IResource> object;
            {
                // The scope closes at the end of this block, before the next round opens one for
                // the following element.
                std::unique_ptr<ISerializer::Scope> element =
                    onBeginDeserializingResource(reader.get(), mElementName.str());
                object = deserializeSingleResource(reader.get(), type, &missing);
            }
            if (object) {
                objects.push_back(object);
                continue;
            }
            // The reply holds fewer objects than its header counts: the page ends here. An XML
            // element that is there but unreadable spoils the whole reply.
            if (xml && !missing)
                return false;
            break;
        }
    }
    // Only now, with the whole reply read, do the objects meet the caches.
    for (auto const& object : objects)
        page->addResource(resolveSingleResource(object, nullptr));
    // The count becomes what was really read: a header of 5 over three XML elements stops at i = 3
    // with the element missing and leaves 3.
    page->setNumElements(static_cast<unsigned int>(objects.size()));
    return true;
}
