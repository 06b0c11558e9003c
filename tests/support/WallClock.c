/* Preloaded into a 32-bit Linux process, such as Wine's, it sets the wall clock to the second given by WALL_CLOCK_AT
   (since 1970) when the process first asks for it, and lets it run on from there. From the moment that the file which
   WALL_CLOCK_BACK_WHEN names exists, the wall clock is WALL_CLOCK_BACK_BY seconds earlier. The monotonic clock stays
   as it is, as after a clock that was set by hand or by the network. Built without the C library's headers, which a
   machine without the 32-bit development files lacks. */

struct Timespec64 {
    long long seconds;
    int nanoseconds;
    int padding;
};

struct Timeval64 {
    long long seconds;
    long long microseconds;
};

extern void* dlsym(void* module, const char* name);
extern char* getenv(const char* name);
extern long long atoll(const char* text);
extern int access(const char* path, int mode);

#define RTLD_NEXT ((void*)-1)

enum { kRealtime = 0, kRealtimeCoarse = 5 };
enum { kExists = 0 };

static long long Shift(long long now)
{
    static int known;
    static long long shift;
    if (!known) {
        const char* at = getenv("WALL_CLOCK_AT");
        shift = at ? atoll(at) - now : 0;
        known = 1;
    }
    static int setBack;
    if (!setBack) {
        const char* when = getenv("WALL_CLOCK_BACK_WHEN");
        const char* by = getenv("WALL_CLOCK_BACK_BY");
        if (when && by && access(when, kExists) == 0) {
            shift -= atoll(by);
            setBack = 1;
        }
    }
    return shift;
}

int __clock_gettime64(int clock, struct Timespec64* time)
{
    static int (*real)(int, struct Timespec64*);
    if (!real)
        real = (int (*)(int, struct Timespec64*))dlsym(RTLD_NEXT, "__clock_gettime64");
    const int result = real(clock, time);
    if (result == 0 && (clock == kRealtime || clock == kRealtimeCoarse))
        time->seconds += Shift(time->seconds);
    return result;
}

int __gettimeofday64(struct Timeval64* time, void* zone)
{
    static int (*real)(struct Timeval64*, void*);
    if (!real)
        real = (int (*)(struct Timeval64*, void*))dlsym(RTLD_NEXT, "__gettimeofday64");
    const int result = real(time, zone);
    if (result == 0 && time)
        time->seconds += Shift(time->seconds);
    return result;
}
