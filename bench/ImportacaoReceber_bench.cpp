// The receivables import through the import runner, without a window, over
// an in-memory source of documents of three instalments each, against raw
// prepared inserts of the same target rows (one document, three
// instalments, ids from the same generators) in the same run. Each size
// gets two fresh embedded targets made from the schema fixture, one per
// path; a commit every 1000 rows on both.
//
//   build/bench/ImportacaoReceber_bench [--manter] [N ...]   (default: 50000 100000)
//
// It prints both rates, their ratio, and the import's time of each N
// against the first.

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

struct TTempos {
    double Importacao = 0;
    double ImportacaoCpu = 0;
    int Gravadas = 0;
    int Recusadas = 0;
};

TTempos Importa(TMemDataSet& dados, const std::string& destino) {
    TTempos tempos;
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TServicos servicos(conexao);
    auto rotina = TImportReceber::ClassInfo()->Cria(nullptr, TContaReceberBench::ClassInfo(), &conexao);
    TImportador importador(*rotina, conexao);
    importador.ArquivoLog.clear();
    double inicio = Agora();
    double cpu = Processador();
    TResultadoImportacao resultado = importador.Executa(dados);
    tempos.Importacao = Agora() - inicio;
    tempos.ImportacaoCpu = Processador() - cpu;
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

// The same documents and instalments through two prepared inserts. Wall
// and processor seconds.
std::pair<double, double> Bruto(TMemDataSet& dados, const std::string& destino) {
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TSQLQuery documento(&conexao);
    documento.SQL().SetText(
        "INSERT INTO TRecDocumento (Empresa, IdDocumento, IdRegistro, IdPedido, IdImovelVenda, Usuario, IdCliente, "
        "IdConveniado, IdOrigem, Origem, IdFilial, IdTipo, Documento, Complemento, Emissao, Valor, Valor_entrada, "
        "QtdeParcela, Valido) VALUES (1, :IdDocumento, NULL, NULL, NULL, 'IMPORTACAO', :IdCliente, NULL, 1, 'REC', "
        "1, 1, :Documento, NULL, :Emissao, :Valor, 0, 3, 'S')");
    TSQLQuery parcela(&conexao);
    parcela.SQL().SetText(
        "INSERT INTO TRecParcela (Empresa, IdParcela, IdTipoDocumento, IdDocumento, IdCliente, IdConveniado, Parcela, "
        "Vencimento, Competencia, Valor, ValorBaixado, IdRegistro, IdPortador, Impresso, UltimoRecebimento, "
        "NossoNumero) VALUES (1, :IdParcela, 1, :IdDocumento, :IdCliente, NULL, :Parcela, :Vencimento, NULL, :Valor, "
        "0, NULL, 1, 'N', NULL, NULL)");
    TSQLQuery gerador(&conexao);
    auto proximo = [&](const char* nome) {
        gerador.SQL().SetText(std::string("SELECT GEN_ID(") + nome + ", 1) FROM RDB$DATABASE");
        gerador.Open();
        int id = gerador.Fields(0).AsInteger();
        gerador.Close();
        return id;
    };
    double inicio = Agora();
    double cpu = Processador();
    conexao.StartTransaction();
    int contador = 1;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        int idDocumento = proximo("TRecDocumento_Gen");
        int cliente = dados.FieldByName("CLIENTE").AsInteger();
        TDateTime emissao = dados.FieldByName("EMISSAO").AsDateTime();
        Currency valor = dados.FieldByName("VALOR").AsCurrency();
        documento.ParamByName("IdDocumento").SetAsInteger(idDocumento);
        documento.ParamByName("IdCliente").SetAsInteger(cliente);
        documento.ParamByName("Documento").SetAsString(dados.FieldByName("DOC").AsString());
        documento.ParamByName("Emissao").SetAsDateTime(emissao);
        documento.ParamByName("Valor").SetAsCurrency(valor);
        documento.ExecSQL();
        for (int i = 1; i <= 3; ++i) {
            parcela.ParamByName("IdParcela").SetAsInteger(proximo("TRecParcela_Gen"));
            parcela.ParamByName("IdDocumento").SetAsInteger(idDocumento);
            parcela.ParamByName("IdCliente").SetAsInteger(cliente);
            parcela.ParamByName("Parcela").SetAsInteger(i);
            parcela.ParamByName("Vencimento").SetAsDate(emissao + 30.0 * i);
            parcela.ParamByName("Valor").SetAsCurrency(Parte(valor, i));
            parcela.ExecSQL();
        }
        if (++contador % 1000 == 0) {
            conexao.Commit();
            conexao.StartTransaction();
        }
    }
    conexao.Commit();
    return {Agora() - inicio, Processador() - cpu};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> tamanhos;
    bool manter = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--manter") {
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
        std::printf("%9s %8s %10s %10s %7s %10s %10s %7s %9s %7s\n", "documents", "refused", "import/s", "raw/s",
                    "ratio", "cpu imp/s", "cpu raw/s", "ratio", "import s", "raw s");
        double primeiro = 0;
        double primeiroCpu = 0;
        for (size_t k = 0; k < tamanhos.size(); ++k) {
            int n = tamanhos[k];
            std::unique_ptr<TMemDataSet> dados = Origem(n);
            std::string destino = arquivo("vorn" + std::to_string(n) + ".fdb");
            std::string bruto = arquivo("bruto" + std::to_string(n) + ".fdb");
            CriaDestino(destino);
            CriaDestino(bruto);
            TTempos t = Importa(*dados, destino);
            auto [raw, rawCpu] = Bruto(*dados, bruto);
            if (k == 0) {
                primeiro = t.Importacao;
                primeiroCpu = t.ImportacaoCpu;
            }
            std::printf("%9d %8d %10.0f %10.0f %7.2f %10.0f %10.0f %7.2f %9.2f %7.2f", n, t.Recusadas,
                        n / t.Importacao, n / raw, raw / t.Importacao, n / t.ImportacaoCpu, n / rawCpu,
                        rawCpu / t.ImportacaoCpu, t.Importacao, raw);
            if (k > 0) {
                std::printf("  (%.2f x the time of %d, %.2f x its processor time)", t.Importacao / primeiro,
                            tamanhos[0], t.ImportacaoCpu / primeiroCpu);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!manter) {
        fs::remove_all(pasta);
    }
    return 0;
}
