// The Solution clients import through the import runner, without a window,
// against raw prepared inserts of exactly the rows, columns and values each
// client writes (person, client-company link, main address; read back from
// the import's target), in the same run. Each size gets a Firebird source
// file with that many clients (made from the Solution fixture's tables) and
// two fresh embedded targets made from the schema fixture, forced writes
// off, one per path; a commit every 1000 rows on both.
//
//   build/bench/bench_importacao_clientes [--eventos] [--manter] [N ...]   (default: 100000 200000)
//
// It prints both rates, the wall and processor ratios (raw time over the
// import's), the statements the import prepared and executed per client,
// and the import's time of each N against the first. --eventos also runs the first N as the conversion
// screen does, with a progress bar and the window's events processed after
// every row, then at most every 25 ms, to show what that costs.

#include "bench/BenchSupport.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UPerguntasOrigem.h"
#include "converter/engine/URotinaImportacao.h"
#include "converter/sources/files/UDriverSolution.h"
#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovSqlScript.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace BenchSupport;

// A CPF with its check digits, from nine digits.
std::string Cpf(int base) {
    std::string d = std::to_string(100000000 + base % 900000000);
    int soma = 0;
    for (int i = 0; i < 9; ++i) {
        soma += (d[size_t(i)] - '0') * (10 - i);
    }
    int d1 = (soma * 10) % 11 % 10;
    d += char('0' + d1);
    soma = 0;
    for (int i = 0; i < 10; ++i) {
        soma += (d[size_t(i)] - '0') * (11 - i);
    }
    d += char('0' + (soma * 10) % 11 % 10);
    return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
}

// The Solution tables of the fixture, with n clients of their own kind.
void CriaOrigem(const std::string& caminho, int n) {
    TSQLConnection conexao;
    Configura(conexao, caminho);
    conexao.CreateDatabase("UTF8");
    DovSqlScript::RunScriptFile(conexao, (RepoDir() / "tests/fixtures/solution_source.sql").string());
    conexao.ExecuteDirect("DELETE FROM TBLCDSCLI0");
    conexao.StartTransaction();
    TSQLQuery insere(&conexao);
    insere.SQL().SetText(
        "INSERT INTO TBLCDSCLI0 (IDCLIENTE, CNPJ, RAZAO, FANTASIA, ENDERECO, NUMERO, BAIRRO, CEP, FONE, CELULAR, "
        "DTCAD, RG, COMPLEMENTO, WHATSAPP, IDCIDADECLI) VALUES (:ID, :CNPJ, :RAZAO, :FANTASIA, :ENDERECO, :NUMERO, "
        ":BAIRRO, :CEP, :FONE, :CELULAR, :DTCAD, :RG, :COMPLEMENTO, :WHATSAPP, 1)");
    TDateTime cadastro = SysUtils::EncodeDate(2015, 3, 10);
    for (int i = 1; i <= n; ++i) {
        insere.ParamByName("ID").SetAsInteger(i);
        insere.ParamByName("CNPJ").SetAsString(Cpf(i));
        insere.ParamByName("RAZAO").SetAsString("José da Silva Número " + std::to_string(i));
        insere.ParamByName("FANTASIA").SetAsString("Zé do Açougue " + std::to_string(i % 100));
        insere.ParamByName("ENDERECO").SetAsString("Rua São João");
        insere.ParamByName("NUMERO").SetAsString(std::to_string(i % 2000));
        insere.ParamByName("BAIRRO").SetAsString("Centro Sul");
        insere.ParamByName("CEP").SetAsString("78.005-000");
        insere.ParamByName("FONE").SetAsString("(65) 3322-1100");
        insere.ParamByName("CELULAR").SetAsString("(65) 99999-0001");
        insere.ParamByName("DTCAD").SetAsDateTime(cadastro + double(i % 3000));
        insere.ParamByName("RG").SetAsString("12.345.678-9");
        insere.ParamByName("COMPLEMENTO").SetAsString("Apto 2");
        insere.ParamByName("WHATSAPP").SetAsString("(65) 98888-0001");
        insere.ExecSQL();
        if (i % 10000 == 0) {
            conexao.Commit();
            conexao.StartTransaction();
        }
    }
    conexao.Commit();
    conexao.Close();
}

// What the conversion screen does after each row: the progress painted at
// most every 40 ms, the window's events processed after every row or at
// most every intervaloEventos ms.
class TProgressoTela : public IProgressoImportacao {
public:
    explicit TProgressoTela(int intervaloEventos) : FIntervaloEventos(intervaloEventos) {
        FBarra.setMaximum(1);
        FBarra.show();
        FRotulo.show();
    }
    bool PararSolicitado() override { return false; }
    void LinhaProcessada(int processadas, int total) override {
        if (!FPintura.isValid() || FPintura.elapsed() >= 40) {
            FPintura.restart();
            FBarra.setMaximum(total);
            FBarra.setValue(processadas);
            FRotulo.setText(QString::number(processadas) + " / " + QString::number(total));
        }
        if (FIntervaloEventos > 0 && FEventos.isValid() && FEventos.elapsed() < FIntervaloEventos) {
            return;
        }
        FEventos.restart();
        QApplication::processEvents();
    }
    void LinhaRecusada(const TLinhaRecusada&) override {}

private:
    int FIntervaloEventos;
    QProgressBar FBarra;
    QLabel FRotulo;
    QElapsedTimer FPintura;
    QElapsedTimer FEventos;
};

// What the screen's progress costs per row, alone: n rows reported.
double CustoPorLinha(int n, int intervaloEventos) {
    TProgressoTela progresso(intervaloEventos);
    double inicio = Agora();
    for (int i = 1; i <= n; ++i) {
        progresso.LinhaProcessada(i, n);
    }
    return (Agora() - inicio) / n;
}

// Notes the processor time of each block of rows, to show whether a row
// costs more as the target grows.
class TBlocos : public IProgressoImportacao {
public:
    static constexpr int Linhas = 20000;
    std::vector<double> MicrossegundosPorLinha;
    bool PararSolicitado() override { return false; }
    void LinhaProcessada(int processadas, int) override {
        if (processadas % Linhas != 0) {
            return;
        }
        double agora = Processador();
        MicrossegundosPorLinha.push_back((agora - FInicio) * 1e6 / Linhas);
        FInicio = agora;
    }
    void LinhaRecusada(const TLinhaRecusada&) override {}

private:
    double FInicio = Processador();
};

// The tables the import writes, as the raw side writes them again.
const std::vector<TTabelaBruta> Tabelas = {
    {"TGerPessoa", "IdPessoa"},
    {"TRecClienteEmpresa", "IdCliente, Empresa"},
    {"TRecClienteEndereco", "IdCliente, Tipo"},
};

struct TTempos {
    double Leitura = 0;   // the source query into memory
    double Importacao = 0;
    double ImportacaoCpu = 0;
    TMedida Medida;
    std::vector<TCarga> Carga;  // what the import wrote, for the raw side
    int Gravadas = 0;
    int Recusadas = 0;
    std::vector<double> Blocos;
};

// The full path: the Solution driver opens the source file, its clients
// import is read and run by the import runner.
TTempos Importa(const std::string& origem, const std::string& destino, IProgressoImportacao* progresso) {
    TTempos tempos;
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TServicos servicos(conexao);
    TRespostasOrigem respostas;
    respostas.Arquivo = origem;
    TDrivers drivers;
    drivers.Registra("Solution", ClasseDriver<TDriverSolution>());
    drivers.Ativa(drivers.GetClasse(0), &respostas);
    TImplementacao& clientes = *DriverAtual->Implementacoes.front();
    double inicio = Agora();
    TMemDataSet& dados = clientes.Abre();
    tempos.Leitura = Agora() - inicio;
    auto rotina = clientes.ClasseRotina->Cria(clientes.GetConexao(), clientes.ClasseLeitor, &conexao);
    TBlocos blocos;
    TImportador importador(*rotina, conexao, progresso ? progresso : &blocos);
    importador.ArquivoLog.clear();
    std::vector<int> antes = ContaAntes(conexao, Tabelas);
    TResultadoImportacao resultado;
    {
        TColunasEscritas colunas;
        TCronometro cronometro(conexao);
        resultado = importador.Executa(dados);
        tempos.Medida = cronometro.Fim();
        tempos.Importacao = tempos.Medida.Parede;
        tempos.ImportacaoCpu = tempos.Medida.Cpu;
        tempos.Carga = LeCarga(conexao, Tabelas, antes, colunas);
    }
    tempos.Gravadas = resultado.Gravadas;
    tempos.Recusadas = int(resultado.Recusadas.size());
    tempos.Blocos = blocos.MicrossegundosPorLinha;
    if (Conta(conexao, "TGerPessoa") != tempos.Gravadas) {
        std::fprintf(stderr, "TGerPessoa holds %d rows, %d written\n", Conta(conexao, "TGerPessoa"), tempos.Gravadas);
    }
    rotina.reset();
    clientes.Fecha();
    return tempos;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> tamanhos;
    bool eventos = false;
    bool manter = false;
    bool semServidor = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--sem-servidor") {
            semServidor = true;
        } else if (arg == "--eventos") {
            eventos = true;
        } else if (arg == "--manter") {
            manter = true;
        } else {
            tamanhos.push_back(std::atoi(argv[i]));
        }
    }
    if (tamanhos.empty()) {
        tamanhos = {100000, 200000};
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication aplicacao(argc, argv);
    fs::path pasta = fs::temp_directory_path() / ("veredor-bench-importacao-" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    auto arquivo = [&](const std::string& nome) { return (pasta / nome).string(); };
    try {
        for (bool servidor : Lados(semServidor)) {
            UsaServidor(servidor);
            Cabecalho("clients");
            double primeiro = 0;
            double primeiroCpu = 0;
            for (size_t k = 0; k < tamanhos.size(); ++k) {
                int n = tamanhos[k];
                // A source of each side's own: the embedded side's stays until the end.
                std::string origem =
                    arquivo((servidor ? "servidor_solution" : "solution") + std::to_string(n) + ".fdb");
                std::string destino = CaminhoDestino(pasta, "vorn" + std::to_string(n) + ".fdb");
                std::string bruto = CaminhoDestino(pasta, "bruto" + std::to_string(n) + ".fdb");
                CriaOrigem(origem, n);
                CriaDestino(destino, false);
                CriaDestino(bruto, false);
                TTempos t = Importa(origem, destino, nullptr);
                TMedida raw = EscreveBruto(bruto, t.Carga, n);
                if (k == 0) {
                    primeiro = t.Importacao;
                    primeiroCpu = t.ImportacaoCpu;
                }
                Relata("clients", n, t.Recusadas, t.Medida, raw);
                if (k > 0) {
                    std::printf("  %.2f x the time of %d, %.2f x its processor time\n", t.Importacao / primeiro,
                                tamanhos[0], t.ImportacaoCpu / primeiroCpu);
                }
                std::printf("  processor us per row, by block of %d rows:", TBlocos::Linhas);
                for (double us : t.Blocos) {
                    std::printf(" %.0f", us);
                }
                std::printf("\n");
                std::fflush(stdout);
                if (eventos && k == 0 && !servidor) {
                    double linha = t.Importacao / n;
                    for (int intervalo : {0, 25}) {
                        double custo = CustoPorLinha(n, intervalo);
                        std::printf("  progress with events %s: %.1f us per row, %.1f%% of a row's import (%.0f us)\n",
                                    intervalo == 0 ? "after every row" : "at most every 25 ms", custo * 1e6,
                                    100.0 * custo / linha, linha * 1e6);
                    }
                    for (int intervalo : {0, 25}) {
                        std::string alvo =
                            arquivo("vorn" + std::to_string(n) + "_eventos" + std::to_string(intervalo) + ".fdb");
                        CriaDestino(alvo, false);
                        TProgressoTela progresso(intervalo);
                        TTempos e = Importa(origem, alvo, &progresso);
                        std::printf("  events %s: %.2f s (%+.1f%% against no window)\n",
                                    intervalo == 0 ? "after every row" : "at most every 25 ms", e.Importacao,
                                    100.0 * (e.Importacao - t.Importacao) / t.Importacao);
                        std::fflush(stdout);
                    }
                }
                if (!manter) {
                    RemoveDestino(destino);
                    RemoveDestino(bruto);
                }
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
