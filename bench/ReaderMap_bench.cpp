// A reader's column reads over a large source result: 20 columns of a
// 50-column data set read into a record for every row, by name on every
// row against through a column map whose positions are found once.
//
//   build/bench/ReaderMap_bench [--skip-scan] [rows]   (default: 100000)
//
// Three ways, each over the same rows and into the same record:
// - "scan": every read compares the name with each field in turn, case
//   folded (what a data set without a name index costs);
// - "by name": every read finds its field by name through the data set's
//   index (FieldByName);
// - "map": the reader's map, prepared once, fills the record by position.
// Each prints its time; the check sum shows all three read the same.

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace UMapaLeitura;

namespace {

constexpr int kColunas = 50;
constexpr int kLidas = 20;

// 20 members: 15 texts and 5 integers.
struct TRegistro {
    std::string T0, T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12, T13, T14;
    int N0 = 0, N1 = 0, N2 = 0, N3 = 0, N4 = 0;
};
std::string TRegistro::* const kTextos[15] = {&TRegistro::T0,  &TRegistro::T1,  &TRegistro::T2,  &TRegistro::T3,
                                              &TRegistro::T4,  &TRegistro::T5,  &TRegistro::T6,  &TRegistro::T7,
                                              &TRegistro::T8,  &TRegistro::T9,  &TRegistro::T10, &TRegistro::T11,
                                              &TRegistro::T12, &TRegistro::T13, &TRegistro::T14};
int TRegistro::* const kInteiros[5] = {&TRegistro::N0, &TRegistro::N1, &TRegistro::N2, &TRegistro::N3,
                                       &TRegistro::N4};

std::string nomeColuna(int i) { return "COLUNA_" + std::to_string(i); }

// Every fifth column is an integer, the others texts of 10 to 30 characters.
bool ehInteira(int coluna) { return coluna % 5 == 0; }


void preenche(TMemDataSet& ds, int linhas) {
    std::vector<TFieldDef> defs;
    for (int c = 0; c < kColunas; ++c) {
        defs.push_back(TFieldDef{nomeColuna(c), ehInteira(c) ? TFieldType::ftInteger : TFieldType::ftString, 40});
    }
    ds.SetFieldDefs(defs);
    ds.Reserve(size_t(linhas));
    for (int r = 0; r < linhas; ++r) {
        ds.BeginRow();
        for (int c = 0; c < kColunas; ++c) {
            if (ehInteira(c)) {
                ds.SetInteger(r + c);
            } else {
                ds.SetText(std::string(size_t(10 + (r + c) % 21), char('a' + c % 26)));
            }
        }
        ds.EndRow();
    }
    ds.Open();
}

// Where each read column goes: (column, text member or integer member).
struct TDestino {
    int Coluna;
    bool Inteira;
    int Membro;
};

// The 20 columns read (15 texts, 5 integers), spread over the 50 in an
// order other than the data set's.
std::vector<TDestino> destinos() {
    std::vector<TDestino> d;
    int texto = 0, inteiro = 0;
    for (int i = 0; d.size() < size_t(kLidas); ++i) {
        int c = (i * 7 + 3) % kColunas;
        bool repetida = false;
        for (const TDestino& l : d) {
            repetida = repetida || l.Coluna == c;
        }
        if (repetida) {
            continue;
        }
        if (ehInteira(c) && inteiro < 5) {
            d.push_back({c, true, inteiro++});
        } else if (!ehInteira(c) && texto < 15) {
            d.push_back({c, false, texto++});
        }
    }
    return d;
}

uint64_t soma(const TRegistro& r) {
    uint64_t s = 0;
    for (auto m : kTextos) s += (r.*m).size();
    for (auto m : kInteiros) s += uint64_t(r.*m);
    return s;
}

// The map: one Campo per read column, as a reader declares it.
std::vector<TCampoLeitura<TRegistro>> campos(const std::vector<TDestino>& ds) {
    std::vector<TCampoLeitura<TRegistro>> lista;
    for (const TDestino& d : ds) {
        if (d.Inteira) {
            lista.push_back(Campo(nomeColuna(d.Coluna), kInteiros[d.Membro]));
        } else {
            lista.push_back(Campo(nomeColuna(d.Coluna), kTextos[d.Membro]));
        }
    }
    return lista;
}

double segundosDesde(std::chrono::steady_clock::time_point inicio) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

}  // namespace

int main(int argc, char** argv) {
    int linhas = 100000;
    bool varre = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--skip-scan") {
            varre = false;
        } else {
            linhas = std::atoi(argv[i]);
        }
    }
    if (linhas <= 0) {
        std::fprintf(stderr, "usage: %s [--skip-scan] [rows]\n", argv[0]);
        return 2;
    }
    TMemDataSet ds;
    preenche(ds, linhas);
    const std::vector<TDestino> lidos = destinos();
    std::vector<std::string> nomes;
    for (const TDestino& d : lidos) nomes.push_back(nomeColuna(d.Coluna));
    std::printf("%d rows x %zu reads over %d columns\n", linhas, lidos.size(), kColunas);

    // Scan: the name compared with each field, as AnsiSameText compares.
    if (varre) {
        uint64_t total = 0;
        auto inicio = std::chrono::steady_clock::now();
        TRegistro r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            for (size_t i = 0; i < lidos.size(); ++i) {
                int indice = -1;
                for (int c = 0; c < ds.FieldCount() && indice < 0; ++c) {
                    if (SysUtils::AnsiSameText(ds.FieldDefs()[size_t(c)].Name, nomes[i])) indice = c;
                }
                TField& f = ds.Fields(indice);
                if (lidos[i].Inteira) {
                    r.*kInteiros[lidos[i].Membro] = f.AsInteger();
                } else {
                    r.*kTextos[lidos[i].Membro] = f.AsString();
                }
            }
            total += soma(r);
        }
        std::printf("scan     %8.3f s  (sum %llu)\n", segundosDesde(inicio), (unsigned long long)total);
    }

    // By name, through the data set's index, on every row.
    {
        uint64_t total = 0;
        auto inicio = std::chrono::steady_clock::now();
        TRegistro r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            for (size_t i = 0; i < lidos.size(); ++i) {
                TField& f = ds.FieldByName(nomes[i]);
                if (lidos[i].Inteira) {
                    r.*kInteiros[lidos[i].Membro] = f.AsInteger();
                } else {
                    r.*kTextos[lidos[i].Membro] = f.AsString();
                }
            }
            total += soma(r);
        }
        std::printf("by name  %8.3f s  (sum %llu)\n", segundosDesde(inicio), (unsigned long long)total);
    }

    // Through the map, prepared once.
    {
        std::vector<TCampoLeitura<TRegistro>> lista = campos(lidos);
        TMapaLeitura<TRegistro> mapa(lista);
        uint64_t total = 0;
        auto inicio = std::chrono::steady_clock::now();
        mapa.Prepara(ds, "TRegistro");
        TRegistro r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            mapa.Aplica(r, ds);
            total += soma(r);
        }
        std::printf("map      %8.3f s  (sum %llu, positions found %llu time)\n", segundosDesde(inicio),
                    (unsigned long long)total, (unsigned long long)mapa.Resolucoes());
    }
    return 0;
}
