// The receivables import through the import runner, without a window, over
// an in-memory source of documents of three instalments each, against raw
// prepared inserts of exactly the rows, columns and values the import wrote
// (read back from its target; ids drawn from the same generators inside the
// INSERT) in the same run. Each size gets two fresh embedded targets made
// from the schema fixture, forced writes off, one per path; a commit every
// 1000 rows on both.
//
//   build/bench/ImportacaoReceber_bench [--manter] [N ...]   (default: 50000 100000)
//
// It prints both rates, the wall and processor ratios (raw time over the
// import's), the statements the import prepared and executed per document,
// and the import's time of each N against the first.

#include "bench/BenchSupport.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UImportador.h"
#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovSqlScript.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace BenchSupport;

// n documents: client, number, issue date, value; three instalments 30
// days apart.
std::unique_ptr<TMemDataSet> Origem(int n) {
    auto dados = std::make_unique<TMemDataSet>();
    std::vector<TFieldDef> defs(4);
    defs[0] = {"CLIENTE", TFieldType::ftInteger};
    defs[1] = {"DOC", TFieldType::ftString, 20};
    defs[2] = {"EMISSAO", TFieldType::ftDate};
    defs[3] = {"VALOR", TFieldType::ftCurrency};
    dados->SetFieldDefs(defs);
    TDateTime inicio = SysUtils::EncodeDate(2024, 1, 2);
    for (int i = 1; i <= n; ++i) {
        dados->AppendRow({Variant(1 + i % 5000), Variant("NF " + std::to_string(i)), Variant(inicio + double(i % 700)),
                          Variant(Currency::FromScaled(int64_t(1000000 + (i % 997) * 1234)))});
    }
    dados->Open();
    return dados;
}

// The instalments of a document: thirds, the last one taking the rest.
Currency Parte(Currency valor, int i) {
    Currency terco = Currency::FromScaled(valor.Scaled() / 3);
    return i < 3 ? terco : valor - terco - terco;
}

class TContaReceberBench : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberBench, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& ds) override {
        IdCliente = ds.FieldByName("CLIENTE").AsInteger();
        Documento = ds.FieldByName("DOC").AsString();
        Emissao = ds.FieldByName("EMISSAO").AsDateTime();
        Valor = ds.FieldByName("VALOR").AsCurrency();
        for (int i = 1; i <= 3; ++i) {
            AdicionaParcela(TParcelaReceber::CreateVencimentoValor(Emissao + 30.0 * i, Parte(Valor, i)));
        }
    }
};

// The clients the documents name (1 to 5000), in a target made from the
// schema fixture: a receivable whose client the target lacks is refused.
void CriaDestinoComClientes(const std::string& caminho) {
    CriaDestino(caminho, false);
    TSQLConnection conexao;
    Configura(conexao, caminho);
    conexao.Open();
    conexao.StartTransaction();
    TSQLQuery pessoa(&conexao);
    pessoa.SQL().SetText("INSERT INTO TGerPessoa (IdPessoa, Nome, Cliente) VALUES (:Id, :Nome, 'S')");
    for (int id = 1; id <= 5000; ++id) {
        pessoa.ParamByName("Id").SetAsInteger(id);
        pessoa.ParamByName("Nome").SetAsString("CLIENTE " + std::to_string(id));
        pessoa.ExecSQL();
    }
    conexao.Commit();
}

// The tables the import writes, as the raw side writes them again.
const std::vector<TTabelaBruta> Tabelas = {
    {"TRecDocumento", "IdDocumento", "IdDocumento", "TRecDocumento_Gen"},
    {"TRecParcela", "IdParcela", "IdParcela", "TRecParcela_Gen"},
};

struct TTempos {
    TMedida Importacao;
    int Gravadas = 0;
    int Recusadas = 0;
    std::vector<TCarga> Carga;  // what the import wrote, for the raw side
};

TTempos Importa(TMemDataSet& dados, const std::string& destino) {
    TTempos tempos;
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TServicos servicos(conexao);
    std::vector<int> antes = ContaAntes(conexao, Tabelas);
    auto rotina = TImportReceber::ClassInfo()->Cria(nullptr, TContaReceberBench::ClassInfo(), &conexao);
    TImportador importador(*rotina, conexao);
    importador.ArquivoLog.clear();
    TResultadoImportacao resultado;
    {
        TColunasEscritas colunas;
        TCronometro cronometro(conexao);
        resultado = importador.Executa(dados);
        tempos.Importacao = cronometro.Fim();
        tempos.Carga = LeCarga(conexao, Tabelas, antes, colunas);
    }
    tempos.Gravadas = resultado.Gravadas;
    tempos.Recusadas = int(resultado.Recusadas.size());
    if (tempos.Recusadas > 0) {
        std::fprintf(stderr, "first refused: %s\n", resultado.Recusadas.front().Mensagem.c_str());
    }
    if (Conta(conexao, "TRecParcela") != 3 * tempos.Gravadas) {
        std::fprintf(stderr, "TRecParcela holds %d rows for %d documents\n", Conta(conexao, "TRecParcela"),
                     tempos.Gravadas);
    }
    return tempos;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> tamanhos;
    bool manter = false;
    bool semServidor = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--sem-servidor") {
            semServidor = true;
        } else if (arg == "--manter") {
            manter = true;
        } else {
            tamanhos.push_back(std::atoi(argv[i]));
        }
    }
    if (tamanhos.empty()) {
        tamanhos = {50000, 100000};
    }
    fs::path pasta = fs::temp_directory_path() / ("veredor-bench-receber-" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    auto arquivo = [&](const std::string& nome) { return (pasta / nome).string(); };
    try {
        for (bool servidor : Lados(semServidor)) {
            UsaServidor(servidor);
            Cabecalho("documents");
            double primeiro = 0;
            double primeiroCpu = 0;
            for (size_t k = 0; k < tamanhos.size(); ++k) {
                int n = tamanhos[k];
                std::unique_ptr<TMemDataSet> dados = Origem(n);
                std::string destino = CaminhoDestino(pasta, "vorn" + std::to_string(n) + ".fdb");
                std::string bruto = CaminhoDestino(pasta, "bruto" + std::to_string(n) + ".fdb");
                CriaDestinoComClientes(destino);
                CriaDestinoComClientes(bruto);
                TTempos t = Importa(*dados, destino);
                TMedida raw = EscreveBruto(bruto, t.Carga, n);
                if (k == 0) {
                    primeiro = t.Importacao.Parede;
                    primeiroCpu = t.Importacao.Cpu;
                }
                Relata("documents", n, t.Recusadas, t.Importacao, raw);
                if (!manter) {
                    RemoveDestino(destino);
                    RemoveDestino(bruto);
                }
                if (k > 0) {
                    std::printf("  %.2f x the time of %d, %.2f x its processor time\n", t.Importacao.Parede / primeiro,
                                tamanhos[0], t.Importacao.Cpu / primeiroCpu);
                }
                std::fflush(stdout);
            }
        }
        UsaServidor(false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!manter) {
        fs::remove_all(pasta);
    }
    return 0;
}
