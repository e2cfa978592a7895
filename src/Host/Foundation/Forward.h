#pragma once
// Forward declarations for headers that only point to Foundation types.

namespace ns {

class Object;
template <typename T> class Ref;
class AutoreleasePool;
class RunLoop;
class Thread;
class Timer;
class Lock;
class FileManager;
class Bundle;
class UserDefaults;
class DateFormatter;
class XMLParser;
class XMLParserDelegate;

} // namespace ns
