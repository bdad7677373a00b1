// tv_channel_tables.cpp -- the broadcasters and which nation watches which.
#include "presentation/tv_channel.h"

// Logo, tag, full name, short name, logo style, scoreboard layout, colours:
// panel, accent, outline, logo text, score box, scoreboard outline, banner
// header, banner outline.
const TvChannel TV_CHANNELS[TV_CHANNEL_COUNT] = {
    {"TALMY", "WD", "TALMY WORLD FEED", "TALMY WORLD", 6, 3, {71, 117, 121, 255, 71, 117, 71, 117}}, // 0
    {"ALBN", "HD", "ALBION SPORTS HD", "ALBION SP", 1, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 1
    {"CROW", "UK", "CROWN FOOTY UK", "CROWN TV", 5, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 2
    {"THIS", "SC", "THISTLE SPORT SC", "THISTLE TV", 2, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 3
    {"DRAG", "CY", "DRAGON MATCH CY", "DRAGON TV", 9, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 4
    {"ULST", "NI", "ULSTER SPORT NI", "ULSTER TV", 6, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 5
    {"EMER", "IE", "EMERALD GOAL IE", "EMERALD TV", 3, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 6
    {"IBER", "HD", "IBERIA FUTBOL HD", "IBERIA TV", 10, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 7
    {"SOLA", "ES", "SOLAR DEPORTE ES", "SOLAR TV", 7, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 8
    {"CALC", "HD", "CALCIO UNO HD", "CALCIO TV", 4, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 9
    {"AZZU", "IT", "AZZURRA RETE IT", "AZZURRA TV", 1, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 10
    {"RHEI", "DE", "RHEIN SPORT DE", "RHEIN TV", 8, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 11
    {"TORW", "DE", "TORWELT SPORT DE", "TORWELT TV", 5, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 12
    {"HEXA", "TV", "HEXAGONE FOOT", "HEXAGONE TV", 2, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 13
    {"TRIC", "FR", "TRICOLORE TV FR", "TRICOLORE S", 9, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 14
    {"BOSP", "TV", "BOSPHORUS SPOR", "BOSPHORUS S", 6, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 15
    {"ANAT", "TR", "ANATOLIA SPOR TR", "ANATOLIA TV", 3, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 16
    {"ORAN", "TV", "ORANJE VOETBAL", "ORANJE TV", 10, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 17
    {"TULI", "NL", "TULIP ARENA NL", "TULIP TV", 7, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 18
    {"LUSO", "PT", "LUSO BOLA TV PT", "LUSO TV", 4, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 19
    {"FLAN", "BE", "FLANDERS FOOT BE", "FLANDERS TV", 1, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 20
    {"ALPI", "AT", "ALPINE TOR TV AT", "ALPINE TV", 8, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 21
    {"DANU", "AT", "DANUBE SPORT AT", "DANUBE TV", 5, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 22
    {"HELV", "TV", "HELVETIA SPORT", "HELVETIA TV", 2, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 23
    {"VIST", "PL", "VISTULA PILKA PL", "VISTULA TV", 9, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 24
    {"BOHE", "CZ", "BOHEMIA GOL CZ", "BOHEMIA TV", 6, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 25
    {"TATR", "SK", "TATRA SPORT SK", "TATRA TV", 3, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 26
    {"MAGY", "HU", "MAGYAR FOCI HU", "MAGYAR TV", 10, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 27
    {"CARP", "RO", "CARPATHIA GOL RO", "CARPATHIA S", 7, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 28
    {"BALK", "BG", "BALKAN MATCH BG", "BALKAN TV", 4, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 29
    {"HELL", "GR", "HELLAS GOAL GR", "HELLAS TV", 1, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 30
    {"ADRI", "TV", "ADRIATIC SPORT", "ADRIATIC TV", 8, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 31
    {"TRIG", "SI", "TRIGLAV SPORT SI", "TRIGLAV TV", 5, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 32
    {"ILLY", "AL", "ILLYRIA SPORT AL", "ILLYRIA TV", 2, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 33
    {"DARD", "XK", "DARDANIA GOAL XK", "DARDANIA TV", 9, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 34
    {"VOLG", "RU", "VOLGA FUTBOL RU", "VOLGA TV", 6, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 35
    {"DNIP", "UA", "DNIPRO MATCH UA", "DNIPRO TV", 3, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 36
    {"POLE", "BY", "POLESIA SPORT BY", "POLESIA TV", 10, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 37
    {"FJOR", "SP", "FJORD NORDIC SP", "FJORD TV", 7, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 38
    {"NORD", "NO", "NORDIC ARENA NO", "NORDIC TV", 4, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 39
    {"SUOM", "FI", "SUOMI PALLO FI", "SUOMI TV", 1, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 40
    {"AURO", "FI", "AURORA SPORT FI", "AURORA TV", 8, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 41
    {"GEYS", "IS", "GEYSER SPORT IS", "GEYSER TV", 5, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 42
    {"NORT", "FO", "NORTH SEA TV FO", "NORTH TV", 2, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 43
    {"AMBE", "SP", "AMBER BALTIC SP", "AMBER TV", 9, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 44
    {"MEDS", "TV", "MEDSPORT CYPRUS", "MEDSPORT TV", 6, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 45
    {"VALL", "TV", "VALLETTA SPORT", "VALLETTA TV", 3, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 46
    {"LEVA", "IL", "LEVANT SPORT IL", "LEVANT TV", 10, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 47
    {"STEP", "KZ", "STEPPE ARENA KZ", "STEPPE TV", 7, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 48
    {"CASP", "AZ", "CASPIAN SPORT AZ", "CASPIAN TV", 4, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 49
    {"EURA", "TV", "EURASIA SPORTS", "EURASIA TV", 1, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 50
    {"ARAR", "AM", "ARARAT GOAL AM", "ARARAT TV", 8, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 51
    {"MOSE", "LU", "MOSELLE SPORT LU", "MOSELLE TV", 5, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 52
    {"PYRE", "TV", "PYRENEES ESPORT", "PYRENEES TV", 2, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 53
    {"ROCK", "GI", "ROCK SPORT GIB", "ROCK TV", 9, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 54
    {"TITA", "SM", "TITANO SPORT SM", "TITANO TV", 6, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 55
    {"SMBA", "BR", "SAMBA FUTEBOL BR", "SAMBA TV", 6, 2, {36, 121, 117, 255, 71, 121, 36, 117}}, // 56
    {"AMAZ", "BR", "AMAZONIA REDE BR", "AMAZONIA TV", 10, 3, {71, 121, 117, 255, 227, 121, 71, 117}}, // 57
    {"PAMP", "AR", "PAMPA FUTBOL AR", "PAMPA TV", 7, 2, {13, 88, 125, 255, 71, 88, 13, 121}}, // 58
    {"RIO", "TV", "RIO PLATA DEPOR", "RIO TV", 4, 2, {227, 143, 247, 255, 0, 143, 227, 121}}, // 59
    {"CAFE", "CO", "CAFETERO GOL CO", "CAFETERO TV", 1, 2, {81, 93, 121, 255, 71, 93, 81, 117}}, // 60
    {"ANDE", "CL", "ANDES FUTBOL CL", "ANDES TV", 8, 2, {6, 148, 121, 255, 227, 148, 6, 88}}, // 61
    {"CHAR", "UY", "CHARRUA GOL UY", "CHARRUA TV", 5, 2, {71, 50, 255, 255, 0, 50, 71, 121}}, // 62
    {"INCA", "PE", "INCA DEPORTE PE", "INCA TV", 2, 2, {36, 134, 121, 255, 71, 134, 36, 117}}, // 63
    {"EQUA", "EC", "EQUATOR GOL EC", "EQUATOR TV", 9, 2, {36, 117, 121, 255, 227, 117, 36, 121}}, // 64
    {"CORD", "SP", "CORDILLERA SP", "CORDILLERA ", 6, 2, {71, 121, 117, 255, 227, 121, 71, 117}}, // 65
    {"ORIN", "TV", "ORINOCO FUTBOL", "ORINOCO TV", 3, 2, {13, 88, 125, 255, 71, 88, 13, 121}}, // 66
    {"LIBE", "US", "LIBERTY PITCH US", "LIBERTY TV", 10, 2, {227, 143, 247, 255, 0, 143, 227, 121}}, // 67
    {"COAS", "US", "COASTLINE FC US", "COASTLINE S", 7, 2, {81, 93, 121, 255, 71, 93, 81, 117}}, // 68
    {"MAYA", "MX", "MAYA FUTBOL MX", "MAYA TV", 4, 2, {6, 148, 121, 255, 227, 148, 6, 88}}, // 69
    {"MAPL", "CA", "MAPLE PITCH CA", "MAPLE TV", 1, 2, {71, 50, 255, 255, 0, 50, 71, 121}}, // 70
    {"TICO", "CR", "TICO BALON CR", "TICO TV", 8, 2, {36, 134, 121, 255, 71, 134, 36, 117}}, // 71
    {"ISTH", "PA", "ISTHMUS GOL PA", "ISTHMUS TV", 5, 2, {36, 117, 121, 255, 227, 117, 36, 121}}, // 72
    {"CARI", "SP", "CARIB ISLAND SP", "CARIB TV", 2, 2, {71, 121, 117, 255, 227, 121, 71, 117}}, // 73
    {"ANTI", "TV", "ANTILLES GOAL", "ANTILLES TV", 9, 2, {13, 88, 125, 255, 71, 88, 13, 121}}, // 74
    {"HAVA", "TV", "HAVANA DEPORTE", "HAVANA TV", 6, 2, {227, 143, 247, 255, 0, 143, 227, 121}}, // 75
    {"HISP", "DR", "HISPANA GOL DR", "HISPANA TV", 3, 2, {81, 93, 121, 255, 71, 93, 81, 117}}, // 76
    {"GUIA", "SR", "GUIANA SPORT SR", "GUIANA TV", 10, 2, {6, 148, 121, 255, 227, 148, 6, 88}}, // 77
    {"NILE", "EG", "NILE STADIUM EG", "NILE TV", 7, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 78
    {"SAVA", "AF", "SAVANNA SPORT AF", "SAVANNA TV", 4, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 79
    {"PROT", "ZA", "PROTEA MATCH ZA", "PROTEA TV", 1, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 80
    {"ATLA", "TV", "ATLAS FOOT MAROC", "ATLAS TV", 8, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 81
    {"FENN", "DZ", "FENNEC SPORT DZ", "FENNEC TV", 5, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 82
    {"CART", "TN", "CARTHAGE FOOT TN", "CARTHAGE TV", 2, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 83
    {"CYRE", "LY", "CYRENE SPORT LY", "CYRENE TV", 9, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 84
    {"CRES", "TV", "CRESCENT SPORTS", "CRESCENT TV", 6, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 85
    {"HORI", "TV", "HORIZON AFRICA", "HORIZON TV", 3, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 86
    {"RIFT", "SP", "RIFT VALLEY SP", "RIFT TV", 10, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 87
    {"SAHE", "AF", "SAHEL FOOT AF", "SAHEL TV", 7, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 88
    {"TERA", "SN", "TERANGA SPORT SN", "TERANGA TV", 4, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 89
    {"LUAN", "AO", "LUANDA BOLA AO", "LUANDA TV", 1, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 90
    {"ATLA", "SP", "ATLANTICO CV SP", "ATLANTICO S", 8, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 91
    {"ILHA", "ST", "ILHA SPORT ST", "ILHA TV", 5, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 92
    {"BIOK", "GQ", "BIOKO DEPORTE GQ", "BIOKO TV", 2, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 93
    {"NIPP", "HD", "NIPPON GOAL HD", "NIPPON TV", 9, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 94
    {"SAKU", "JP", "SAKURA SPORT JP", "SAKURA TV", 6, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 95
    {"HAN", "TV", "HAN RIVER SPORT", "HAN TV", 3, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 96
    {"TAEG", "KR", "TAEGEUK GOAL KR", "TAEGEUK TV", 10, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 97
    {"RED", "CN", "RED DRAGON SP CN", "RED TV", 7, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 98
    {"SOUT", "TV", "SOUTHERN CROSS", "SOUTHERN TV", 4, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 99
    {"NAJD", "KS", "NAJD ARENA KSA", "NAJD TV", 1, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 100
    {"FLCN", "AE", "FALCON SPORT UAE", "FALCON TV", 7, 3, {71, 117, 125, 255, 0, 117, 71, 117}}, // 101
    {"PEAR", "QA", "PEARL GULF SP QA", "PEARL TV", 5, 3, {71, 50, 255, 255, 0, 50, 71, 121}}, // 102
    {"PERS", "TV", "PERSIA VARZESH", "PERSIA TV", 2, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 103
    {"TIGR", "IQ", "TIGRIS SPORT IQ", "TIGRIS TV", 9, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 104
    {"PETR", "JO", "PETRA SPORT JO", "PETRA TV", 6, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 105
    {"GULF", "KW", "GULF STADIUM KW", "GULF TV", 3, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 106
    {"MUSC", "OM", "MUSCAT SPORT OM", "MUSCAT TV", 10, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 107
    {"DILM", "BH", "DILMUN SPORT BH", "DILMUN TV", 7, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 108
    {"DECC", "IN", "DECCAN PITCH IN", "DECCAN TV", 4, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 109
    {"GARU", "ID", "GARUDA GOAL ID", "GARUDA TV", 1, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 110
    {"SIAM", "TH", "SIAM STADIUM TH", "SIAM TV", 8, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 111
    {"MEKO", "VN", "MEKONG GOAL VN", "MEKONG TV", 5, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 112
    {"MALA", "MY", "MALACCA SPORT MY", "MALACCA TV", 2, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 113
    {"LION", "SG", "LION CITY SP SG", "LION TV", 9, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 114
    {"HARB", "HK", "HARBOUR GOAL HK", "HARBOUR TV", 6, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 115
    {"LOTU", "TV", "LOTUS DESPORTO", "LOTUS TV", 3, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 116
    {"FORM", "TW", "FORMOSA GOAL TW", "FORMOSA TV", 10, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 117
    {"MANI", "PH", "MANILA PITCH PH", "MANILA TV", 7, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 118
    {"SILK", "UZ", "SILK ROAD SP UZ", "SILK TV", 4, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 119
    {"INDU", "PK", "INDUS ARENA PK", "INDUS TV", 1, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 120
    {"BENG", "BD", "BENGAL MATCH BD", "BENGAL TV", 8, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 121
    {"MONS", "SP", "MONSOON ASIA SP", "MONSOON TV", 5, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 122
    {"PAMI", "AF", "PAMIR SPORT AF", "PAMIR TV", 2, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 123
    {"IRRA", "MM", "IRRAWADDY SP MM", "IRRAWADDY S", 9, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 124
    {"ANGK", "KH", "ANGKOR SPORT KH", "ANGKOR TV", 6, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 125
    {"LANX", "LA", "LANXANG GOAL LA", "LANXANG TV", 3, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 126
    {"TIMO", "TL", "TIMOR SPORT TL", "TIMOR TV", 10, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 127
    {"GOBI", "MN", "GOBI ARENA MN", "GOBI TV", 7, 0, {36, 117, 121, 255, 227, 117, 36, 121}}, // 128
    {"PAEK", "KP", "PAEKTU SPORT KP", "PAEKTU TV", 4, 1, {71, 121, 117, 255, 227, 121, 71, 117}}, // 129
    {"TASM", "NZ", "TASMAN SPORT NZ", "TASMAN TV", 1, 0, {13, 88, 125, 255, 71, 88, 13, 121}}, // 130
    {"CORA", "FJ", "CORAL SEA SP FJ", "CORAL TV", 8, 1, {227, 143, 247, 255, 0, 143, 227, 121}}, // 131
    {"HIGH", "PN", "HIGHLAND SP PNG", "HIGHLAND TV", 5, 0, {81, 93, 121, 255, 71, 93, 81, 117}}, // 132
    {"LAGO", "PF", "LAGOON SPORT PF", "LAGOON TV", 2, 1, {6, 148, 121, 255, 227, 148, 6, 88}}, // 133
    {"KAGO", "NC", "KAGOU FOOT NC", "KAGOU TV", 9, 0, {71, 50, 255, 255, 0, 50, 71, 121}}, // 134
    {"PACI", "TV", "PACIFIC ISLES TV", "PACIFIC TV", 6, 1, {36, 134, 121, 255, 71, 134, 36, 117}}, // 135
};

// Nation code, league channel, cup channel.
const NationChannel NATION_CHANNELS[NATION_CHANNEL_COUNT] = {
    {"ENG", 1, 2}, {"ESP", 7, 8}, {"ITA", 9, 10}, {"GER", 11, 12}, {"FRA", 13, 14}, {"TUR", 15, 16},
    {"NED", 17, 18}, {"POR", 19, 19}, {"ALB", 33, 33}, {"AND", 53, 53}, {"ARM", 51, 51},
    {"AUT", 21, 22}, {"AZE", 49, 49}, {"BLR", 37, 37}, {"BEL", 20, 20}, {"BIH", 31, 31},
    {"BUL", 29, 29}, {"CRO", 31, 31}, {"CYP", 45, 45}, {"CZE", 25, 25}, {"DEN", 38, 38},
    {"EST", 44, 44}, {"FRO", 43, 43}, {"FIN", 40, 41}, {"GEO", 50, 50}, {"GIB", 54, 54},
    {"GRE", 30, 30}, {"HUN", 27, 27}, {"ISL", 42, 42}, {"ISR", 47, 47}, {"KAZ", 48, 48},
    {"KOS", 34, 34}, {"LVA", 44, 44}, {"LIE", 23, 23}, {"LTU", 44, 44}, {"LUX", 52, 52},
    {"MLT", 46, 46}, {"MDA", 50, 50}, {"MNE", 31, 31}, {"MKD", 31, 31}, {"NIR", 5, 1},
    {"NOR", 39, 38}, {"POL", 24, 24}, {"IRL", 6, 6}, {"ROU", 28, 28}, {"RUS", 35, 35},
    {"SMR", 55, 55}, {"SCO", 3, 2}, {"SRB", 31, 31}, {"SVK", 26, 26}, {"SVN", 32, 32},
    {"SWE", 38, 38}, {"SUI", 23, 23}, {"UKR", 36, 36}, {"WAL", 4, 4}, {"BRA", 56, 57},
    {"ARG", 58, 59}, {"BOL", 65, 65}, {"CHI", 61, 61}, {"COL", 60, 60}, {"ECU", 64, 64},
    {"PAR", 65, 65}, {"PER", 63, 63}, {"URU", 62, 62}, {"VEN", 66, 66}, {"USA", 67, 68},
    {"MEX", 69, 69}, {"CAN", 70, 70}, {"AIA", 74, 74}, {"ATG", 74, 74}, {"ARU", 74, 74},
    {"BAH", 73, 73}, {"BRB", 73, 73}, {"BLZ", 73, 73}, {"BER", 73, 73}, {"VGB", 74, 74},
    {"CAY", 74, 74}, {"CRC", 71, 71}, {"CUB", 75, 75}, {"CUW", 74, 74}, {"DMA", 74, 74},
    {"DOM", 76, 76}, {"SLV", 65, 65}, {"GRN", 73, 73}, {"GUA", 65, 65}, {"GUY", 73, 73},
    {"HAI", 73, 73}, {"HON", 65, 65}, {"JAM", 73, 73}, {"MSR", 74, 74}, {"NCA", 65, 65},
    {"PAN", 72, 72}, {"PUR", 68, 68}, {"SKN", 74, 74}, {"LCA", 73, 73}, {"VIN", 73, 73},
    {"SUR", 77, 77}, {"TRI", 73, 73}, {"TCA", 74, 74}, {"VIR", 68, 68}, {"EGY", 78, 85},
    {"RSA", 79, 80}, {"ALG", 82, 85}, {"ANG", 90, 90}, {"BEN", 88, 88}, {"BOT", 79, 79},
    {"BFA", 88, 88}, {"BDI", 87, 87}, {"CMR", 88, 88}, {"CPV", 91, 91}, {"CTA", 88, 88},
    {"CHA", 88, 88}, {"COM", 88, 88}, {"CGO", 88, 88}, {"COD", 88, 88}, {"DJI", 88, 85},
    {"EQG", 93, 93}, {"ERI", 86, 86}, {"SWZ", 79, 79}, {"ETH", 79, 79}, {"GAB", 88, 88},
    {"GAM", 79, 79}, {"GHA", 86, 79}, {"GUI", 88, 88}, {"GNB", 88, 88}, {"CIV", 88, 88},
    {"KEN", 87, 79}, {"LES", 79, 79}, {"LBR", 86, 86}, {"LBY", 84, 85}, {"MAD", 88, 88},
    {"MWI", 79, 79}, {"MLI", 88, 88}, {"MTN", 88, 85}, {"MRI", 79, 79}, {"MAR", 81, 85},
    {"MOZ", 79, 79}, {"NAM", 79, 79}, {"NIG", 88, 88}, {"NGA", 79, 86}, {"RWA", 87, 87},
    {"STP", 92, 92}, {"SEN", 89, 88}, {"SEY", 79, 79}, {"SLE", 86, 86}, {"SOM", 85, 85},
    {"SSD", 86, 86}, {"SDN", 85, 85}, {"TAN", 87, 87}, {"TOG", 88, 88}, {"TUN", 83, 85},
    {"UGA", 87, 87}, {"ZAM", 79, 79}, {"ZIM", 79, 79}, {"JPN", 94, 95}, {"KOR", 96, 97},
    {"KSA", 100, 100}, {"AUS", 99, 99}, {"AFG", 123, 123}, {"BHR", 108, 85}, {"BAN", 121, 121},
    {"BHU", 122, 122}, {"BRU", 113, 113}, {"CAM", 125, 125}, {"CHN", 98, 98}, {"TPE", 117, 117},
    {"GUM", 67, 67}, {"HKG", 115, 115}, {"IND", 109, 109}, {"IDN", 110, 110}, {"IRN", 103, 103},
    {"IRQ", 104, 104}, {"JOR", 105, 85}, {"KUW", 106, 85}, {"KGZ", 50, 50}, {"LAO", 126, 126},
    {"LBN", 85, 85}, {"MAC", 116, 116}, {"MAS", 113, 113}, {"MDV", 122, 122}, {"MNG", 128, 128},
    {"MYA", 124, 124}, {"NEP", 122, 122}, {"PRK", 129, 129}, {"OMA", 107, 85}, {"PAK", 120, 120},
    {"PLE", 85, 85}, {"PHI", 118, 118}, {"QAT", 102, 85}, {"SGP", 114, 114}, {"SRI", 122, 122},
    {"SYR", 85, 85}, {"TJK", 50, 50}, {"THA", 111, 111}, {"TLS", 127, 127}, {"TKM", 50, 50},
    {"UAE", 101, 85}, {"UZB", 119, 50}, {"VIE", 112, 112}, {"YEM", 85, 85}, {"NZL", 130, 130},
    {"ASA", 135, 135}, {"COK", 135, 135}, {"FIJ", 131, 131}, {"NCL", 134, 134}, {"PNG", 132, 132},
    {"SAM", 135, 135}, {"SOL", 135, 135}, {"TAH", 133, 133}, {"TGA", 135, 135}, {"VAN", 135, 135},
    {"WLD", 0, 0},
};
