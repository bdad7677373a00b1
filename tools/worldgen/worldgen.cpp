// worldgen -- writes the game's own football world: WORLD.KDB and
// PLAYERS.KDB.
//
// Everything is made up from a fixed seed, so every build writes the same
// bytes: invented nations, towns, clubs and players over the six
// confederations, plus a seventh region of national sides. Shape of it:
//   - regions 0..5 in the order the cups, climates and looks key on, and
//     region 6 with one nation coded "WLD" whose clubs are the national sides
//     of every other nation (club code = nation code);
//   - the size the game announces: 211 nations, 440 leagues and 5357 teams,
//     national groups and sides included;
//   - per nation one league a tier, tiers 1, 2, 3 from the top; every league
//     holds an even number of clubs between 6 and 32 (but one national group,
//     as the number of nations is odd), and neighbouring tiers are big enough
//     for promotion places;
//   - squads of 20 in formation order (keeper in slot 0), ratings written as
//     the game recomputes them from the starting eleven;
//   - budgets from about 800 to 150000 thousand and reputations 20..99, both
//     following the club's strength.
// After writing, the tool reads its files back through the game's own
// loader and fails the build when anything does not hold.
//
// Usage: worldgen OUTPUT_FOLDER

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/clamp.h"
#include "world/rosters.h"
#include "world/world_db.h"

namespace
{

// The only seed the generator starts from. Every draw in build comes from one stream in a fixed
// order, so changing this value, or the order of any draws, changes the whole written world.
const uint64_t WORLD_SEED = 0x4B4F52564E4C4C31ull;

// The size the game announces on its loading screen, credits and atlas:
// nations (each with a national side in the rankings), leagues and teams,
// the national groups and their sides included.
const int WORLD_NATIONS = 211;
// Seven of these are the national groups (211 nations in groups of at most 32), so fit_plan is
// asked for 433 domestic leagues.
const int WORLD_LEAGUES = 440;
// The 211 national sides are part of this figure, so fit_plan gets 5357 - 211 = 5146 domestic
// clubs, or 2573 pairs.
const int WORLD_TEAMS = 5357;
// Gives the group count in build: (211 + 31) / 32 = 7 groups.
const int NATIONAL_GROUP_MAX = 32; // a league table holds 32 rows
// fit_plan keeps every domestic league between these bounds, working in pairs (3..16), and check
// rejects any league outside them.
const int LEAGUE_MIN = 6;
const int LEAGUE_MAX = 32;

// ---- random numbers ----------------------------------------------------------------

struct Rng
{
    // Advanced by a fixed step on each call, so the output depends only on the seed and how many
    // draws came before.
    uint64_t state;
};

// Each call adds the step to the state, then mixes the new state with xor-shifts and multiplies.
// The mixing leaves the state itself untouched.
uint64_t rng_next(Rng* r)
{
    // splitmix64
    uint64_t z = (r->state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// n must be at least 1, because the modulo divides by it.
int rng_int(Rng* r, int n) // 0..n-1
{
    return (int)(rng_next(r) % (uint64_t)n);
}

// Keeps the top 53 bits and multiplies by 2^-53, so the result is a multiple of 2^-53 strictly
// below 1.
double rng_unit(Rng* r) // [0, 1)
{
    return (double)(rng_next(r) >> 11) * (1.0 / 9007199254740992.0);
}

// Four uniforms sum to mean 2 and variance 1/3. Subtracting 2 and scaling by sqrt(3) gives mean 0
// and variance 1, with results bounded to about -3.46..3.46.
double rng_normal(Rng* r) // roughly standard normal: sum of four uniforms
{
    return (rng_unit(r) + rng_unit(r) + rng_unit(r) + rng_unit(r) - 2.0) * 1.7320508;
}

// The array size is deduced from the reference, so this works only on real arrays and never on
// pointers.
template <size_t N> const char* pick(Rng* r, const char* const (&list)[N])
{
    return list[rng_int(r, (int)N)];
}

// ---- the regions and their name sounds ------------------------------------------------

struct RegionStyle
{
    const char* name;
    const char* code;
    // The six regions list 53 + 14 + 35 + 52 + 45 + 12 = 211 nations, the announced WORLD_NATIONS
    // that check verifies.
    int nations;
    // Base for each nation's strength. build spreads the region's nations about this value by
    // their rank.
    double strength; // mean nation strength 0..1
    // Each list pointer is paired with its element count, and both are filled by LIST. build and
    // the make_ helpers draw uniformly from each list.
    const char* const* nation_heads;
    int nation_head_count;
    const char* const* nation_tails;
    int nation_tail_count;
    const char* const* town_heads;
    int town_head_count;
    const char* const* town_mids;
    int town_mid_count;
    const char* const* town_tails;
    int town_tail_count;
    const char* const* club_forms; // "%s" is the town
    int club_form_count;
    const char* const* surname_heads;
    int surname_head_count;
    const char* const* surname_tails;
    int surname_tail_count;
};

// Expands to two initialiser values, the array and its element count, which fill one pointer/count
// pair of RegionStyle.
#define LIST(a) a, (int)(sizeof(a) / sizeof(a[0]))

// Europe
const char* const eu_nh[] = {"Nor",  "Vel",  "Kas", "Brin", "Ost", "Mar", "Tal", "Hol",
                             "Dren", "Sval", "Cor", "Lun",  "Var", "Esk", "Gal", "Rav",
                             "Mol",  "Ter",  "Fen", "Ald",  "Bor", "Sil", "Kel", "Wal"};
const char* const eu_nt[] = {"mark", "vania", "land", "heim", "ovia",   "stria", "gard",
                             "enia", "avia",  "onia", "mere", "burgia", "orra",  "essa"};
const char* const eu_th[] = {"Brov", "Tal", "Kes",  "Hal",  "Mor", "Vel",  "Dun", "Ost", "Lin",
                             "Ar",   "Wex", "Sten", "Gar",  "Fal", "Rud",  "Kar", "Nor", "Bel",
                             "Tor",  "Ved", "Hask", "Bram", "Lod", "Crem", "Zel", "Pols"};
// Four of the ten middles are empty, so about 40% of European towns are just a head and a tail.
const char* const eu_tm[] = {"", "", "", "", "en", "er", "an", "ol", "il", "am"};
const char* const eu_tt[] = {"ik",   "mouth", "burg", "field", "ford", "stad", "ova",
                             "ene",  "holm",  "wick", "ton",   "by",   "dorf", "ica",
                             "heim", "era",   "ven",  "sk",    "mere", "gate"};
// Used as the snprintf format in build with the town as its only argument. The bare "%s" names a
// club after its town alone.
const char* const eu_cf[] = {"%s United", "%s Athletic", "FC %s",        "%s Rovers",
                             "%s City",   "Sporting %s", "%s Wanderers", "Dynamo %s",
                             "%s Albion", "%s",          "Union %s",     "%s Town"};
const char* const eu_sh[] = {"Bren",  "Kov", "Hald", "Mar", "Stov", "Lind", "Ped",  "Vas",
                             "Oster", "Kel", "Tam",  "Rud", "Niv",  "Dor",  "Gral", "Sev"};
const char* const eu_st[] = {"ick",  "owitz", "sen",  "ard", "ovic", "berg", "strom", "man",
                             "ello", "ak",    "nier", "ley", "ski",  "ens",  "uk",    "son"};

// South America
const char* const sa_nh[] = {"Cal", "Par", "Mon", "Ver", "Sol", "Quin", "Tar",
                             "Ber", "Alv", "Cor", "Ser", "Lun", "Mir",  "Vid"};
const char* const sa_nt[] = {"ador", "agua", "enta", "illa", "oro", "uay", "ana", "eira", "ica"};
const char* const sa_th[] = {"San", "Villa", "Puerto", "Rio",   "Santa", "Monte", "Cerro", "Alto",
                             "Las", "Nueva", "Bella",  "Campo", "Costa", "Punta", "Lago",  "Valle"};
// The single middle is a space, so every South American town is two words, such as "San" + " " +
// "Alegre" giving "San Alegre".
const char* const sa_tm[] = {" "};
const char* const sa_tt[] = {"Alegre",  "Verde",   "Claro",   "Dorado", "Blanca",  "Azul",
                             "Mirador", "Palmas",  "Arenas",  "Pinos",  "Robles",  "Lomas",
                             "Cruces",  "Fuentes", "Ceibo",   "Nogal",  "Molinos", "Vientos",
                             "Grande",  "Sereno",  "Hermoso", "Lindo",  "Viejo",   "Norte"};
const char* const sa_cf[] = {"Club %s",  "Atletico %s", "Deportivo %s", "%s Juniors",
                             "Union %s", "Sport %s",    "Racing %s",    "%s FC"};
const char* const sa_sh[] = {"Arra", "Bena", "Cald", "Dura", "Esca", "Ferra", "Galv", "Herr",
                             "Ibar", "Jara", "Loza", "Mont", "Oral", "Paz",   "Quir", "Riba"};
const char* const sa_st[] = {"bal",  "vira",  "oro",  "zno", "leto", "ndez", "ino", "adura",
                             "rola", "mendi", "vedo", "var", "ano",  "uelo", "oba", "arte"};

// North and Central America
const char* const na_nh[] = {"Cost", "Bel", "Hon", "Sal",  "Guad", "Tob", "Cay", "Mar",
                             "Ant",  "Bar", "Dom", "Gren", "Nev",  "Ver", "Pal", "Tre"};
const char* const na_nt[] = {"amar", "aria", "oa", "ique", "ados", "ena", "ilia", "onia", "ana"};
const char* const na_th[] = {"Ash",  "Bram", "Cort", "Del",  "East", "Fair",  "Gran",
                             "Hal",  "Iron", "Kin",  "Lara", "Mend", "North", "River",
                             "Salt", "Tenn", "Val",  "West", "Pine", "Red"};
// Half of these middles are empty.
const char* const na_tm[] = {"", "", "", "a", "o", "er"};
const char* const na_tt[] = {"combe", "well",  "vale",  "lake",  "holt",  "moor",    "dale", "ton",
                             "port",  "ville", "field", "crest", "ridge", "springs", "wood"};
const char* const na_cf[] = {"%s FC",      "%s United", "%s City",      "%s Strikers",
                             "%s Rangers", "Club %s",   "Deportivo %s", "%s Athletic"};
const char* const na_sh[] = {"Ash", "Bram", "Cor", "Del", "East", "Fair", "Gran", "Hal",
                             "Ire", "Jess", "Kin", "Lar", "Mend", "Nor",  "Pre",  "Quar"};
const char* const na_st[] = {"combe", "well", "tavez", "garro", "lake", "holt", "moor", "varez",
                             "dale",  "amy",  "loway", "abee",  "avo",  "cut",  "witt", "rell"};

// Africa
const char* const af_nh[] = {"Ka", "Ma", "Za", "Be", "Nko", "Tam", "Lu", "Ga",
                             "Se", "Mo", "Ru", "Da", "Bo",  "Ke",  "Wa", "Ta"};
const char* const af_nt[] = {"wanda", "lawi",  "mbia",  "gola",  "buti", "ndi",
                             "tana",  "zania", "lindo", "songa", "nawe", "roba"};
const char* const af_th[] = {"Aba",  "Beko",  "Chidu", "Dako",  "Ekwa", "Foa",   "Garu",
                             "Haki", "Ido",   "Jaba",  "Kambo", "Luse", "Mbawe", "Nkoma",
                             "Oba",  "Pemba", "Ruku",  "Seko",  "Tawu", "Ude"};
// Two of the five middles are empty.
const char* const af_tm[] = {"", "", "ra", "ni", "le"};
const char* const af_tt[] = {"ma", "we", "mbe", "rro", "nze", "mba", "nde",
                             "bo", "nu", "te",  "nje", "ka",  "li",  "si"};
const char* const af_cf[] = {"%s Stars",    "%s Eagles",   "%s United", "%s Lions",    "%s Rangers",
                             "%s Sporting", "%s Warriors", "%s FC",     "%s Leopards", "%s City"};
const char* const af_sh[] = {"Aba", "Beko", "Chi", "Dak", "Ekwa", "Fofa", "Gar", "Haki",
                             "Ido", "Jab",  "Kam", "Lus", "Mba",  "Nko",  "Oba", "Pem"};
const char* const af_st[] = {"doma", "we",   "dumbe", "orro", "nze",  "mba",  "umbe", "mbo",
                             "wanu", "arte", "borra", "enje", "wele", "maro", "femo", "baru"};

// Asia
const char* const as_nh[] = {"Kai", "Tan", "Lao", "Sur", "Han", "Min", "Ryu", "Bao",
                             "Cha", "Yun", "Kor", "Sha", "Ten", "Pa",  "Qin", "Dai"};
const char* const as_nt[] = {"wan",   "shan", "pura", "dara", "kan", "stan",
                             "nesia", "hai",  "lung", "mar",  "ria"};
const char* const as_th[] = {"Aka",  "Bao", "Chen", "Dai",  "Fuji", "Gao",  "Hara",
                             "Itsu", "Jin", "Kawa", "Lian", "Min",  "Naka", "Oya",
                             "Qiao", "Ryu", "Sun",  "Toko", "Ue",   "Wen"};
// Two of the five middles are empty.
const char* const as_tm[] = {"", "", "ma", "ya", "ho"};
const char* const as_tt[] = {"tane", "ming", "wai",  "suro", "moro", "shan", "deki", "wa",
                             "hao",  "beto", "zhou", "soro", "rai",  "mado", "lin",  "matsu"};
const char* const as_cf[] = {"%s FC",   "%s United", "%s Phoenix", "%s Dragons",
                             "%s City", "%s Tigers", "%s Suns",    "%s Falcons"};
const char* const as_sh[] = {"Aka", "Bao",  "Chen", "Dai", "Fuji", "Gao", "Hara", "Itsu",
                             "Jin", "Kawa", "Lian", "Min", "Naka", "Oya", "Park", "Ryu"};
const char* const as_st[] = {"tane", "ming", "wai", "suro", "moro", "shan", "deki", "wa",
                             "hao",  "beto", "wei", "soro", "rai",  "mado", "jun",  "matsu"};

// Oceania
const char* const oc_nh[] = {"Aru", "Toka", "Vanu", "Sam", "Fi",
                             "Nau", "Palu", "Kiri", "Moa", "Tuva"};
const char* const oc_nt[] = {"wai", "lau", "atu", "oa", "nesia", "ra", "ona", "lea"};
const char* const oc_th[] = {"Bell", "Coral", "Drift", "Harbour", "Low", "Reef", "Tas",  "Gull",
                             "Kai",  "Moana", "Nuku",  "Paeko",   "Wai", "Otta", "Sand", "Shell"};
// The only middle is empty, so an Oceanian town is always a head followed by a tail.
const char* const oc_tm[] = {""};
const char* const oc_tt[] = {"haven", "bay", "well",  "rongo", "tide", "moor",
                             "mere",  "vai", "point", "cove",  "ton",  "marau"};
const char* const oc_cf[] = {"%s FC",     "%s United",  "%s City",    "%s Wanderers",
                             "%s Rovers", "%s Harbour", "%s Mariners"};
const char* const oc_sh[] = {"Aru",  "Bell", "Cor", "Drift", "Eke", "Fano",
                             "Gull", "Harb", "Ina", "Kai",   "Low", "Moa"};
const char* const oc_st[] = {"wai",  "haven", "allie", "well",  "toa",  "a",
                             "ivan", "ourne", "lua",   "marau", "tide", "naro"};

// A row's index is the region number written on the C and N lines. make_squad compares it with
// REGION_AFRICA and REGION_ASIA, so the rows must stay in step with those constants.
const RegionStyle REGIONS[6] = {
    {"Europe", "EUR", 53, 0.62, LIST(eu_nh), LIST(eu_nt), LIST(eu_th), LIST(eu_tm), LIST(eu_tt),
     LIST(eu_cf), LIST(eu_sh), LIST(eu_st)},
    {"South America", "SAM", 14, 0.60, LIST(sa_nh), LIST(sa_nt), LIST(sa_th), LIST(sa_tm),
     LIST(sa_tt), LIST(sa_cf), LIST(sa_sh), LIST(sa_st)},
    {"North and Central America", "NCA", 35, 0.34, LIST(na_nh), LIST(na_nt), LIST(na_th),
     LIST(na_tm), LIST(na_tt), LIST(na_cf), LIST(na_sh), LIST(na_st)},
    {"Africa", "AFR", 52, 0.40, LIST(af_nh), LIST(af_nt), LIST(af_th), LIST(af_tm), LIST(af_tt),
     LIST(af_cf), LIST(af_sh), LIST(af_st)},
    {"Asia", "ASI", 45, 0.36, LIST(as_nh), LIST(as_nt), LIST(as_th), LIST(as_tm), LIST(as_tt),
     LIST(as_cf), LIST(as_sh), LIST(as_st)},
    {"Oceania", "OCE", 12, 0.22, LIST(oc_nh), LIST(oc_nt), LIST(oc_th), LIST(oc_tm), LIST(oc_tt),
     LIST(oc_cf), LIST(oc_sh), LIST(oc_st)},
};

// The row is tier - 1 and the column is the nation's style, drawn once in build. All leagues of a
// nation therefore share one naming set, and a nation can never have more than three tiers.
const char* const TIER_NAMES[3][4] = {
    {"Premier League", "Super League", "Premier Division", "National League"},
    {"First Division", "League One", "Second Tier", "National Two"},
    {"Second Division", "League Two", "Third Tier", "Regional League"},
};

// Shirt colours that read on the pitch in our palette: reds, orange, blues,
// yellows, purples, white, slate, grey and a bright green well above the grass.
const uint8_t SHIRTS[] = {143, 134, 148, 81,  71,  88, 121, 117,
                          177, 168, 255, 227, 240, 50, 139, 76};

// ---- records being built ------------------------------------------------------------

struct GenNation
{
    std::string name, code;
    // An index into REGIONS, or REGION_WORLD for the nation that holds the national sides.
    int region;
    // Clamped to 0.02..0.98 in build. It sets the league sizes, the order in which fit_plan adds
    // or removes divisions, and the target ratings of clubs and national sides.
    double strength;
};

struct GenLeague
{
    std::string name;
    // An index into World::nations.
    int nation;
    // 1 is the top flight, 3 the lowest.
    int tier;
};

struct GenClub
{
    std::string name, code;
    // An index into World::leagues. For a national side it is one of the World Nations groups.
    int league;
    // Palette indices chosen by make_kit, written in order as kit1..kit5.
    uint8_t kit[5];
    int formation, reputation;
    // Rounded down to a multiple of 50 and kept within 600..160000 by add_club.
    uint32_t budget;
    // Filled by make_squad. The rating it holds is written as the club's ovr.
    Club squad; // players and rating
};

struct World
{
    std::vector<GenNation> nations;
    std::vector<GenLeague> leagues;
    std::vector<GenClub> clubs;
    // Club names, the codes of nations and clubs (seeded with "WLD"), and town names. Each set is
    // world-wide, so no two towns or codes repeat across regions.
    std::set<std::string> names, codes, towns;
};

std::string capitalise(std::string s)
{
    // Only a leading ASCII lower-case letter changes. Empty strings and strings that already start
    // with a capital come back as they were.
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
        s[0] = (char)(s[0] - 'a' + 'A');
    return s;
}

// Three capital letters from the name, unused so far.
std::string make_code(const std::string& name, std::set<std::string>* used)
{
    // "New X" and "East X" take the prefix's initial and then X's letters.
    std::string base = name;
    std::string letters;
    // "New" and "East" are the only prefixes make_nation_name adds. An rfind at position 0 tests
    // whether the name starts with one.
    size_t space = name.find(' ');
    if (space != std::string::npos && (name.rfind("New ", 0) == 0 || name.rfind("East ", 0) == 0))
    {
        // Example: "East Velmark" gives the letters "E" + "VELMARK" = "EVELMARK", so its first
        // candidate code is "EVE".
        letters += name[0];
        base = name.substr(space + 1);
    }
    // Spaces and any other non-letters are dropped. Example: "San Alegre" gives "SANALEGRE".
    for (char c : base)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            letters += (char)(c >= 'a' ? c - 'a' + 'A' : c);
    // Tries the first letter followed by two later letters in their order. For "Normark" the
    // letters are NORMARK, so the candidates run NOR, NOM, NOA, NOR (already used, skipped), NOK,
    // NRM and so on. The first unused one is taken and reserved.
    for (size_t i = 1; i < letters.size(); i++)
        for (size_t j = i + 1; j < letters.size(); j++)
        {
            std::string code = {letters[0], letters[i], letters[j]};
            if (!used->count(code))
            {
                used->insert(code);
                return code;
            }
        }
    // Only reached when every in-name combination is taken. It keeps the first letter (or X when
    // the name has no letters) and walks AA..ZZ.
    for (int a = 0; a < 26; a++)
        for (int b = 0; b < 26; b++)
        {
            std::string code = {letters.empty() ? 'X' : letters[0], (char)('A' + a),
                                (char)('A' + b)};
            if (!used->count(code))
            {
                used->insert(code);
                return code;
            }
        }
    return "XXX";
}

std::string make_nation_name(Rng* r, const RegionStyle& st, std::set<std::string>* used)
{
    // Redraws until a name is unused and short enough. The set is build's own nation-name set,
    // separate from club names.
    for (;;)
    {
        std::string n = std::string(st.nation_heads[rng_int(r, st.nation_head_count)]) +
                        st.nation_tails[rng_int(r, st.nation_tail_count)];
        // One name in nine gets a prefix, half "East " and half "New ". The prefix counts toward
        // the 14-character cap.
        if (rng_int(r, 9) == 0)
            n = (rng_int(r, 2) ? "East " : "New ") + n;
        if (n.size() <= 14 && !used->count(n))
        {
            used->insert(n);
            return n;
        }
    }
}

std::string make_town(Rng* r, const RegionStyle& st, std::set<std::string>* used)
{
    static const char* const quarters[] = {"North", "South", "East", "West", "Vale",
                                           "Port",  "Bay",   "Hill", "Park", "Cross"};
    // The try count keeps rising after 60 failures, so from the 61st try on every candidate
    // carries a quarter. This widens the pool when a region's sounds are used up.
    for (int tries = 0;; tries++)
    {
        std::string t = std::string(st.town_heads[rng_int(r, st.town_head_count)]) +
                        st.town_mids[rng_int(r, st.town_mid_count)] +
                        st.town_tails[rng_int(r, st.town_tail_count)];
        t = capitalise(t);
        if (tries > 60) // the sounds of a region run thin: name a quarter
            t += std::string(" ") + quarters[rng_int(r, 10)];
        // The towns set is world-wide and also supplies club names and codes, so a town name is
        // never repeated in any region.
        if (t.size() <= 18 && !used->count(t))
        {
            used->insert(t);
            return t;
        }
    }
}

std::string make_player_name(Rng* r, const RegionStyle& st)
{
    // snprintf truncates at 19 characters. The longest head and tail here, such as "Oster" +
    // "strom", give 12 characters.
    char buf[20];
    snprintf(buf, sizeof(buf), "%c.%s%s", 'A' + rng_int(r, 26),
             st.surname_heads[rng_int(r, st.surname_head_count)],
             st.surname_tails[rng_int(r, st.surname_tail_count)]);
    return buf;
}

// Role bonus per skill PA SH HD TK CT SP FI, for GK DF MD FW.
const double ROLE_SHAPE[4][7] = {
    {-0.6, -1.6, 0.4, 0.2, 0.6, -0.4, -2.0},
    {-0.2, -0.9, 0.8, 1.0, -0.1, 0.1, -0.9},
    {0.8, 0.0, -0.3, 0.1, 0.8, 0.2, 0.0},
    {0.0, 0.9, 0.4, -0.9, 0.3, 0.6, 1.0},
};

// Role numbers are the rows of ROLE_SHAPE. The bench holds one keeper, three defenders, three
// midfielders and two forwards.
const uint8_t BENCH_ROLES[9] = {0, 1, 2, 2, 3, 1, 1, 2, 3}; // slots 11..19

// Twenty players in formation order around a target rating; the club's
// rating is then what the game computes from them.
void make_squad(Rng* r, const RegionStyle& st, int region, int formation, double target, Club* c)
{
    // Zeroes every field not set below, so nothing in the written records depends on earlier
    // memory.
    memset(c, 0, sizeof(*c));
    c->formation = (uint8_t)formation;
    // OVR is about 12 x the mean skill + 10.
    double mean = (target - 10.0) / 12.0;
    for (int s = 0; s < SQUAD_SIZE; s++)
    {
        SquadPlayer* p = &c->players[s];
        // Starters take their role from the formation's slot, which puts the keeper in slot 0 as
        // check requires. Bench slots index BENCH_ROLES from 11, so SQUAD_STARTERS must be 11 and
        // SQUAD_SIZE 20 for the table to line up.
        int role = s < SQUAD_STARTERS ? formation_slot_role(formation, s) : BENCH_ROLES[s - 11];
        // Starters sit at the club mean. Slots 11..15 sit 0.35 below it and slots 16..19 sit 0.7
        // below, each with noise of standard deviation 0.35.
        double level = mean - (s >= 16 ? 0.7 : (s >= 11 ? 0.35 : 0.0)) + rng_normal(r) * 0.35;
        p->number = (uint8_t)(s + 1);
        p->role = (uint8_t)role;
        // The product of two uniforms leans toward young players. The formula gives 17..36 before
        // the clamp. Example: all three draws at 0.5 give 17 + (int)(3 + 4) = 24.
        p->age =
            (uint8_t)clamp_i32(17 + (int)(rng_unit(r) * rng_unit(r) * 12 + rng_unit(r) * 8), 16, 37);
        // Africa draws 1 or 2 and Asia 0 or 1. Elsewhere a value is 2 one time in five and
        // otherwise 0 or 1.
        if (region == REGION_AFRICA)
            p->look1 = (uint8_t)(1 + rng_int(r, 2));
        else if (region == REGION_ASIA)
            p->look1 = (uint8_t)rng_int(r, 2);
        else
            p->look1 = (uint8_t)(rng_int(r, 5) == 0 ? 2 : rng_int(r, 2));
        p->look2 = (uint8_t)rng_int(r, 3);
        for (int k = 0; k < SKILL_COUNT; k++)
        {
            // Example: with level 5.0, a keeper's SH bonus of -1.6 and no noise, 3.4 rounds to 3.
            // Results always fall within 1..7.
            double v = level + ROLE_SHAPE[role][k] + rng_normal(r) * 0.55;
            p->skills[k] = (uint8_t)clamp_i32((int)lround(v), 1, 7);
        }
        std::string name = make_player_name(r, st);
        snprintf(p->name, sizeof(p->name), "%s", name.c_str());
        p->condition = 100;
    }
    c->squad_count = SQUAD_SIZE;
    // The stored ovr is the game's own computation from these players. The file writes it, and
    // check recomputes it to prove they agree.
    update_club_rating(c);
}

void make_kit(Rng* r, uint8_t kit[5])
{
    // The number of entries in SHIRTS, 16.
    const int n = (int)sizeof(SHIRTS);
    uint8_t shirt = SHIRTS[rng_int(r, n)];
    // A shirt of 255 or 240 gets a second colour from the first ten entries; any other shirt gets
    // 255. Then, one time in four, the second becomes 227 unless the shirt is 227 itself.
    uint8_t second = (shirt == 255 || shirt == 240) ? SHIRTS[rng_int(r, 10)] : 255;
    if (rng_int(r, 4) == 0 && shirt != 227)
        second = 227;
    // The third entry repeats either the shirt or the second colour, with equal chance.
    uint8_t third = rng_int(r, 2) ? shirt : second;
    uint8_t alt;
    do
        alt = SHIRTS[rng_int(r, n)];
    while (abs((int)alt - (int)shirt) < 24);
    // Pairs the alternative with 227 when it is 255 or 240, and with 255 otherwise.
    uint8_t alt2 = (alt == 255 || alt == 240) ? 227 : 255;
    kit[0] = shirt;
    kit[1] = second;
    kit[2] = third;
    kit[3] = alt;
    kit[4] = alt2;
}

int pick_formation(Rng* r)
{
    // The weights sum to 100, giving cumulative bounds of 34, 58, 74, 88 and 100.
    static const int weights[5] = {34, 24, 16, 14, 12};
    // Example: x = 60 passes formation 0 (60 - 34 = 26) and formation 1 (26 - 24 = 2), and 2 < 16
    // picks formation 2.
    int x = rng_int(r, 100);
    for (int f = 0; f < 5; f++)
    {
        if (x < weights[f])
            return f;
        x -= weights[f];
    }
    return 0;
}

// League sizes of a nation from its strength: one to three tiers.
std::vector<int> league_sizes(Rng* r, double s)
{
    // Strength decides the tiers. Above 0.78 a nation gets three leagues, and at 0.2 or below only
    // one league of 8 or 10. Every size is even and within 6..32.
    if (s > 0.78)
        return {20, 18, 14 + 2 * rng_int(r, 3)};
    // Example: strength 0.7 gives {18, 14} or {18, 16}.
    if (s > 0.62)
        return {18, 14 + 2 * rng_int(r, 2)};
    if (s > 0.46)
        return {16, 12};
    if (s > 0.32)
        return {12 + 2 * rng_int(r, 2), 10};
    if (s > 0.2)
        return {10, 8};
    return {8 + 2 * rng_int(r, 2)};
}

// Brings the planned pyramids (clubs per league, top flight first) to
// exactly `leagues` leagues and `clubs` clubs. Leagues: a second division
// for the strongest one-league nations, then a third for the strongest
// two-league ones (or, the other way, the weakest nations lose their bottom
// division). Clubs: the lower divisions are scaled together, counted in
// pairs so every league stays even; the top flights keep their size unless
// the lower ones cannot take the whole change.
void fit_plan(const std::vector<GenNation>& nations, std::vector<std::vector<int>>* plan,
              int leagues, int clubs)
{
    const int n = (int)plan->size();
    int have = 0;
    for (const std::vector<int>& p : *plan)
        have += (int)p.size();
    // Every one-league nation may gain a second division, strongest first, before any two-league
    // nation gains a third. Depth stops below 3, so no pyramid outgrows the three rows of
    // TIER_NAMES.
    for (int depth = 1; depth < 3 && have < leagues; depth++)
        while (have < leagues)
        {
            int best = -1;
            for (int i = 0; i < n; i++)
                if ((int)(*plan)[i].size() == depth &&
                    (best < 0 || nations[i].strength > nations[best].strength))
                    best = i;
            // No nation remains at this depth, so the search moves on to the next one.
            if (best < 0)
                break;
            // The new bottom league is two clubs smaller than the current bottom, but never below
            // 6. Bottoms of 8 and 6 both give 6.
            int bottom = (*plan)[best].back();
            (*plan)[best].push_back(bottom - 2 < LEAGUE_MIN ? LEAGUE_MIN : bottom - 2);
            have++;
        }
    // Removes bottom divisions from the weakest nations first. A top flight is never removed, so
    // each nation keeps at least one league.
    while (have > leagues)
    {
        int worst = -1;
        for (int i = 0; i < n; i++)
            if ((*plan)[i].size() > 1 &&
                (worst < 0 || nations[i].strength < nations[worst].strength))
                worst = i;
        if (worst < 0)
            break;
        (*plan)[worst].pop_back();
        have--;
    }

    // Sizes in pairs of clubs; lower divisions first, then every league.
    const int lo = LEAGUE_MIN / 2, hi = LEAGUE_MAX / 2;
    // Pass 0 scales only tiers 2 and 3. Pass 1 recomputes the totals and runs only if pass 0 fell
    // short, this time scaling every league, top flights included.
    for (int pass = 0; pass < 2; pass++)
    {
        const int first_tier = pass == 0 ? 1 : 0;
        int total = 0, scaled = 0;
        for (const std::vector<int>& p : *plan)
            for (int t = 0; t < (int)p.size(); t++)
            {
                // At this point the plan holds club counts everywhere, because the previous pass
                // doubled its leagues back. p[t] / 2 is therefore a pair count.
                total += p[t] / 2;
                scaled += t >= first_tier ? p[t] / 2 : 0;
            }
        // The scaled leagues must absorb the whole gap. Example: with a target of 2573 pairs, a
        // total of 2500 and 1000 scaled, want is 1073.
        const int want = scaled + (clubs / 2 - total);
        if (scaled == 0 || want == scaled)
            continue;
        // Largest remainder: each league gets its share rounded down, the
        // pairs left over go to the largest remainders (earlier on ties).
        struct Share
        {
            int nation, tier;
            long long rest;
        };
        std::vector<Share> shares;
        int sum = 0;
        for (int i = 0; i < n; i++)
            for (int t = first_tier; t < (int)(*plan)[i].size(); t++)
            {
                // Each league's share is its pairs times want over scaled, with want floored at 0.
                // Example: 8 pairs * 1073 / 1000 gives 8 pairs and a remainder of 584. From here
                // the entry holds pairs, not clubs.
                long long v = (long long)((*plan)[i][t] / 2) * (want > 0 ? want : 0);
                int pairs = (int)(v / scaled);
                shares.push_back({i, t, v % scaled});
                (*plan)[i][t] = pairs;
                sum += pairs;
            }
        // std::stable_sort keeps the nation and tier order among equal remainders, which is what
        // makes ties go to the earlier league.
        std::stable_sort(shares.begin(), shares.end(),
                         [](const Share& a, const Share& b) { return a.rest > b.rest; });
        // Hands out the pairs lost to rounding down, one per league, down the sorted list.
        for (size_t k = 0; sum < want && k < shares.size(); k++, sum++)
            (*plan)[shares[k].nation][shares[k].tier]++;
        // Keep every league within its bounds; what that moves is made up a
        // pair at a time where there is room, largest remainders first.
        for (const Share& sh : shares)
        {
            int& pairs = (*plan)[sh.nation][sh.tier];
            // Adds the pairs a clamp creates and subtracts those it removes, so sum stays the true
            // total of pairs.
            sum += (pairs < lo ? lo - pairs : 0) - (pairs > hi ? pairs - hi : 0);
            pairs = pairs < lo ? lo : (pairs > hi ? hi : pairs);
        }
        // Sweeps the sorted list, moving one pair per league with room in each sweep, until the
        // target is met or a sweep moves nothing. A gap left after pass 1 is not closed and shows
        // up in check's team count.
        for (int moved = 1; sum != want && moved;)
        {
            moved = 0;
            for (size_t k = 0; sum != want && k < shares.size(); k++)
            {
                int& pairs = (*plan)[shares[k].nation][shares[k].tier];
                // The step is +1 when short and the league is below 16 pairs, -1 when over and it
                // is above 3, and 0 otherwise.
                int step = sum < want ? (pairs < hi) : -(pairs > lo);
                pairs += step;
                sum += step;
                moved |= step != 0;
            }
        }
        // Back to clubs. Doubling makes every scaled league even.
        for (const Share& sh : shares)
            (*plan)[sh.nation][sh.tier] *= 2;
    }
}

void add_club(World* w, Rng* r, const RegionStyle& st, int region, int league, double target,
              const std::string& name, const std::string& code)
{
    GenClub c;
    c.name = name;
    c.code = code;
    c.league = league;
    make_kit(r, c.kit);
    c.formation = pick_formation(r);
    make_squad(r, st, region, c.formation, target, &c.squad);
    // Maps a rating of 24..93 onto 0..1. Example: 58.5 gives t = 0.5.
    double t = (clamp_i32(c.squad.ovr, 24, 93) - 24) / 69.0;
    // Interpolates log-linearly from 800 to 150000, with log-normal noise of standard deviation
    // 0.18. At t = 0.5, before noise, the budget is sqrt(800 * 150000), about 10954.
    double budget = exp(log(800.0) + t * log(150000.0 / 800.0) + rng_normal(r) * 0.18);
    c.budget = (uint32_t)clamp_i32((int)(budget / 50) * 50, 600, 160000);
    // Example: t = 0.5 without noise gives 20 + 39.5 = 59.5, which lround makes 60.
    c.reputation = clamp_i32((int)lround(20 + t * 79 + rng_normal(r) * 4), 20, 99);
    // A club's position in clubs is the id written on its T line, which check requires to match
    // the line order.
    w->clubs.push_back(c);
}

void build(World* w)
{
    // One generator feeds nations, plans, clubs and sides in this fixed order, which is what makes
    // every run write the same bytes.
    Rng r = {WORLD_SEED};
    std::set<std::string> nation_names;
    // Reserved before any code is made, so no generated nation or club can take the world nation's
    // code.
    w->codes.insert("WLD");
    for (int reg = 0; reg < 6; reg++)
    {
        const RegionStyle& st = REGIONS[reg];
        // Nations are made region by region, so nation indices come grouped by region in REGIONS
        // order.
        for (int i = 0; i < st.nations; i++)
        {
            GenNation n;
            n.region = reg;
            n.name = make_nation_name(&r, st, &nation_names);
            n.code = make_code(n.name, &w->codes);
            // The first few of a region are its football powers.
            double rank = (double)i / st.nations;
            n.strength = st.strength + (0.5 - rank) * 0.55 + rng_normal(&r) * 0.05;
            n.strength = n.strength < 0.02 ? 0.02 : (n.strength > 0.98 ? 0.98 : n.strength);
            w->nations.push_back(n);
        }
    }

    // The pyramids are planned whole, and brought to the announced size,
    // before any club is made.
    const int nations = (int)w->nations.size();
    // Rounds up: (211 + 31) / 32 = 7 groups.
    const int groups = (nations + NATIONAL_GROUP_MAX - 1) / NATIONAL_GROUP_MAX;
    std::vector<std::vector<int>> plan(nations);
    std::vector<int> styles(nations);
    for (int ni = 0; ni < nations; ni++)
    {
        plan[ni] = league_sizes(&r, w->nations[ni].strength);
        // Drawn in the same loop as the sizes, before fit_plan, so a nation's naming style does
        // not depend on how its plan is later changed.
        styles[ni] = rng_int(&r, 4);
    }
    // 440 - 7 = 433 leagues and 5357 - 211 = 5146 clubs for the national pyramids.
    fit_plan(w->nations, &plan, WORLD_LEAGUES - groups, WORLD_TEAMS - nations);

    for (int ni = 0; ni < nations; ni++)
    {
        const GenNation& n = w->nations[ni];
        const RegionStyle& st = REGIONS[n.region];
        const std::vector<int>& sizes = plan[ni];
        int style = styles[ni];
        for (int tier = 1; tier <= (int)sizes.size(); tier++)
        {
            GenLeague l;
            l.name = n.name + " " + TIER_NAMES[tier - 1][style];
            l.nation = ni;
            l.tier = tier;
            // A league's position in the vector is its id, which its clubs record.
            int league = (int)w->leagues.size();
            w->leagues.push_back(l);
            // Example: a top flight for strength 0.5 starts at 50 + 21 = 71. Each lower tier
            // starts 11 points lower.
            double top = 50 + 42 * n.strength - 11 * (tier - 1);
            for (int k = 0; k < sizes[tier - 1]; k++)
            {
                // A spread of about 20 rating points through a league.
                double target = top - 20.0 * k / sizes[tier - 1] + rng_normal(&r) * 3.0;
                // The club code comes from the unique town, not from the club name.
                std::string town = make_town(&r, st, &w->towns);
                char name[40];
                // The club form is the format string and the town its only argument. The 40-byte
                // buffer truncates longer results.
                snprintf(name, sizeof(name), st.club_forms[rng_int(&r, st.club_form_count)],
                         town.c_str());
                std::string club_name = name;
                // A name that is too long, or already held by another club, falls back to the bare
                // town.
                if (club_name.size() > 27 || w->names.count(club_name))
                    club_name = town;
                w->names.insert(club_name);
                std::string code = make_code(town, &w->codes);
                add_club(w, &r, st, n.region, league, target, club_name, code);
            }
        }
    }

    // Region 6: one nation of national sides, in groups of at most 32.
    GenNation world_nation = {"International Selections", "WLD", REGION_WORLD, 1.0};
    int wld = (int)w->nations.size();
    int national = wld; // one side per nation so far
    w->nations.push_back(world_nation);
    for (int g = 0; g < groups; g++)
    {
        GenLeague l;
        char name[32];
        snprintf(name, sizeof(name), "World Nations Group %c", 'A' + g);
        l.name = name;
        l.nation = wld;
        l.tier = 1;
        w->leagues.push_back(l);
    }
    // Deal the sides round the groups two at a time: every group is even but
    // the first when the number of nations is odd.
    int first_group = (int)w->leagues.size() - groups;
    // Runs over the real nations only, as national was taken before the world nation was added.
    for (int ni = 0; ni < national; ni++)
    {
        const GenNation& n = w->nations[ni];
        // Pairs of nations go to successive groups. Nations 0 and 1 go to group A, nations 12 and
        // 13 to group G, and nations 14 and 15 back to A. With 211 nations, 105 pairs give 15
        // pairs to each group, and nation 210 (pair 105, and 105 % 7 = 0) makes group A 31 while
        // the others are 30.
        int group = first_group + (ni / 2) % groups;
        // Example: strength 0.5 with no noise gives a target of 76.
        double target = 58 + 36 * n.strength + rng_normal(&r) * 2.0;
        // The side takes the nation's name and code, and its players use that nation's name sounds
        // and looks, while it plays in a World Nations group.
        add_club(w, &r, REGIONS[n.region], n.region, group, target, n.name, n.code);
    }
}

// ---- writing -----------------------------------------------------------------------

void write_player_line(FILE* f, const SquadPlayer& p)
{
    // The fields follow the P layout given in the file's header comments, with the skills in
    // SKILL_COUNT order after them.
    fprintf(f, "P|%d|%d|%s|%d|%d|%d", p.number, p.role, p.name, p.age, p.look1, p.look2);
    for (int k = 0; k < SKILL_COUNT; k++)
        fprintf(f, "|%d", p.skills[k]);
    fputc('\n', f);
}

int write_world(const World& w, const char* path)
{
    FILE* f = fopen(path, "w");
    if (!f)
        return 0;
    fprintf(f, "# Korvell world database. Made by tools/worldgen: every name is invented.\n");
    fprintf(f, "# C|id|name|code   N|id|region|name|code|1   L|id|nation|tier|name\n");
    fprintf(f, "# T|id|league|code|name|kit1..kit5|formation|reputation|budget|ovr\n");
    fprintf(f, "# P|number|role|name|age|look1|look2|PA|SH|HD|TK|CT|SP|FI\n");
    // Writes regions 0..5 from REGIONS, then region 6 for the world nation.
    for (int i = 0; i < 6; i++)
        fprintf(f, "C|%d|%s|%s\n", i, REGIONS[i].name, REGIONS[i].code);
    fprintf(f, "C|6|World|WLD\n");
    // Ids are vector positions, matching the indices that leagues and clubs store.
    for (size_t i = 0; i < w.nations.size(); i++)
        fprintf(f, "N|%zu|%d|%s|%s|1\n", i, w.nations[i].region, w.nations[i].name.c_str(),
                w.nations[i].code.c_str());
    for (size_t i = 0; i < w.leagues.size(); i++)
        fprintf(f, "L|%zu|%d|%d|%s\n", i, w.leagues[i].nation, w.leagues[i].tier,
                w.leagues[i].name.c_str());
    for (size_t i = 0; i < w.clubs.size(); i++)
    {
        const GenClub& c = w.clubs[i];
        // The ovr written is the value update_club_rating computed in make_squad, which check
        // recomputes.
        fprintf(f, "T|%zu|%d|%s|%s|%d|%d|%d|%d|%d|%d|%d|%u|%d\n", i, c.league, c.code.c_str(),
                c.name.c_str(), c.kit[0], c.kit[1], c.kit[2], c.kit[3], c.kit[4], c.formation,
                c.reputation, c.budget, c.squad.ovr);
        // Exactly SQUAD_SIZE P lines follow each T line, in slot order.
        for (int s = 0; s < SQUAD_SIZE; s++)
            write_player_line(f, c.squad.players[s]);
    }
    // Returns 1 when the file closes without error.
    return fclose(f) == 0;
}

int write_players(const World& w, const char* path)
{
    // Binary mode, so the bytes written are the structs themselves.
    FILE* f = fopen(path, "wb");
    if (!f)
        return 0;
    RosterFileHeader h;
    memcpy(h.tag, ROSTER_TAG, 4);
    h.version = ROSTER_VERSION;
    h.club_count = (uint32_t)w.clubs.size();
    // The header announces ROSTER_PER_CLUB records per club while SQUAD_SIZE are written. The two
    // constants must agree for a reader to stay in step.
    h.players_per_club = ROSTER_PER_CLUB;
    fwrite(&h, sizeof(h), 1, f);
    // Clubs go in the same order as the T lines of the world file, so roster block k belongs to
    // club id k.
    for (const GenClub& c : w.clubs)
        for (int s = 0; s < SQUAD_SIZE; s++)
        {
            const SquadPlayer& p = c.squad.players[s];
            RosterRecord rec;
            // Zeroing first fixes every byte of the record, padding and name tail included.
            memset(&rec, 0, sizeof(rec));
            rec.number = p.number;
            rec.role = p.role;
            rec.age = p.age;
            rec.look1 = p.look1;
            rec.look2 = p.look2;
            memcpy(rec.skills, p.skills, SKILL_COUNT);
            memcpy(rec.name, p.name, sizeof(rec.name));
            fwrite(&rec, sizeof(rec), 1, f);
        }
    return fclose(f) == 0;
}

// ---- checking what was written ----------------------------------------------------------

int fail(const char* what, int index)
{
    // Returns 0, so "ok = fail(...)" both reports and marks the check as failed.
    fprintf(stderr, "worldgen: %s (%d)\n", what, index);
    return 0;
}

int check(const char* world_path)
{
    WorldDb db;
    if (!world_db_alloc(&db))
        return fail("out of memory", 0);
    int ok = 1;
    // Only a return of exactly 1 counts as loaded.
    if (load_world(&db, world_path) != 1)
        ok = fail("the world does not load", 0);
    // Stops at the first club that fails, though one club can report several faults.
    for (int i = 0; ok && i < db.club_count; i++)
    {
        // A copy, so recomputing the rating leaves the loaded database as it was.
        Club c = db.clubs[i];
        uint8_t ovr = c.ovr;
        update_club_rating(&c);
        // The stored rating must equal the recomputed one and lie within 22..94.
        if (c.ovr != ovr || ovr < 22 || ovr > 94)
            ok = fail("rating differs from the squad", i);
        if (c.players[0].role != ROLE_GK)
            ok = fail("no keeper in slot 0", i);
        // A negative region means the club's league-to-nation chain does not resolve.
        if (world_club_region(&db, &db.clubs[i]) < 0 || c.formation >= FORMATION_COUNT)
            ok = fail("broken club", i);
        if (c.id != i)
            ok = fail("club numbered out of line order", i);
    }
    int tier1[7] = {0};
    int sides = 0, odd_groups = 0;
    // Counts each league's clubs by scanning every club: 440 * 5357, about 2.4 million
    // comparisons.
    for (int l = 0; ok && l < db.league_count; l++)
    {
        int n = 0;
        for (int i = 0; i < db.club_count; i++)
            n += db.clubs[i].league == l;
        int region = world_league_region(&db, l);
        if (region == REGION_WORLD)
        {
            sides += n;
            // Counts the national groups with an odd number of sides, the only leagues allowed to
            // be odd.
            odd_groups += n % 2;
        }
        // Every league, national groups included, must hold 6..32 clubs. Only world-region leagues
        // may be odd.
        if (n < LEAGUE_MIN || n > LEAGUE_MAX || (n % 2 && region != REGION_WORLD))
            ok = fail("league size", l);
        if (region < 0)
            ok = fail("league without a region", l);
        else if (db.leagues[l].tier == 1)
            tier1[region] += n;
    }
    // Each of the six regions needs at least 16 top-flight clubs.
    for (int reg = 0; ok && reg < 6; reg++)
        if (tier1[reg] < 16)
            ok = fail("too few top-flight clubs in a region", reg);
    if (ok && odd_groups > 1)
        ok = fail("more than one odd national group", odd_groups);
    int nations = 0;
    const char* holder = "none";
    // Counts the real nations and keeps the code of the nation in REGION_WORLD for the report.
    for (int i = 0; i < db.nation_count; i++)
    {
        if (db.nations[i].region != REGION_WORLD)
            nations++;
        else
            holder = db.nations[i].code;
    }
    // Both the real nations and the national sides must equal 211.
    if (ok && (nations != WORLD_NATIONS || sides != WORLD_NATIONS))
        ok = fail("nations and national sides differ from the announced figure", sides);
    if (ok && db.league_count != WORLD_LEAGUES)
        ok = fail("leagues differ from the announced figure", db.league_count);
    if (ok && db.club_count != WORLD_TEAMS)
        ok = fail("teams differ from the announced figure", db.club_count);
    // The figures the game's screens show; the nation that holds the national
    // sides is not one of them.
    printf("worldgen: %d nations, %d leagues, %d clubs (national sides included); the sides "
           "are held by %s\n",
           nations, db.league_count, db.club_count, holder);
    world_db_free(&db);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: worldgen OUTPUT_FOLDER\n");
        return 2;
    }
    World w;
    // The whole world is built in memory before anything is written.
    build(&w);
    // Checked against the loader's limits before any file is written.
    if (w.nations.size() > WORLD_MAX_NATIONS || w.leagues.size() > WORLD_MAX_LEAGUES ||
        w.clubs.size() > WORLD_MAX_CLUBS)
    {
        fprintf(stderr, "worldgen: the world is too big\n");
        return 1;
    }
    std::string world_path = std::string(argv[1]) + "/WORLD.KDB";
    std::string players_path = std::string(argv[1]) + "/PLAYERS.KDB";
    // The roster file is not written when the world file fails.
    if (!write_world(w, world_path.c_str()) || !write_players(w, players_path.c_str()))
    {
        fprintf(stderr, "worldgen: cannot write into %s\n", argv[1]);
        return 1;
    }
    // A failed read-back gives exit code 1, so the build stops.
    return check(world_path.c_str()) ? 0 : 1;
}
