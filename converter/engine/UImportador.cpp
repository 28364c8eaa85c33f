#include "converter/engine/UImportador.h"

#include "converter/engine/UCodigoOrigem.h"
#include "converter/engine/UDataModule.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UPerguntasOrigem.h"
#include "converter/engine/URecusaLinha.h"
#include "converter/engine/URotinaImportacao.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

// Savepoint around each source row.
constexpr const char* kSavepointLinha = "VEREDOR_LINHA";

TTransactionDesc DescritorImportacao() {
    TTransactionDesc desc;
    desc.TransactionID = MainThreadId();
    desc.IsolationLevel = xilREADCOMMITTED;
    return desc;
}

// The innermost failure of a chain of failures wrapped one in another.
std::exception_ptr Raiz(std::exception_ptr falha) {
    for (;;) {
        try {
            std::rethrow_exception(falha);
        } catch (const std::nested_exception& aninhada) {
            if (!aninhada.nested_ptr()) {
                return falha;
            }
            falha = aninhada.nested_ptr();
        } catch (...) {
            return falha;
        }
    }
}

std::string Mensagem(std::exception_ptr falha) {
    try {
        std::rethrow_exception(falha);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Erro desconhecido";
    }
}

std::string Chave(std::exception_ptr falha) {
    try {
        std::rethrow_exception(falha);
    } catch (const ERegistroRecusado& e) {
        return e.Chave();
    } catch (...) {
        return {};
    }
}

// The wait cursor ends with the import, however it ends.
struct TCursorDeEspera {
    TCursorDeEspera() { BeginWaitCursor(); }
    ~TCursorDeEspera() { EndWaitCursor(); }
    TCursorDeEspera(const TCursorDeEspera&) = delete;
    TCursorDeEspera& operator=(const TCursorDeEspera&) = delete;
};

}  // namespace

namespace UImportador {

TDesfecho Desfecho(std::exception_ptr falha) {
    try {
        std::rethrow_exception(Raiz(falha));
    } catch (const EDatabaseError& e) {
        switch (e.Kind()) {
            case TDatabaseErrorKind::ConnectionLost:
            case TDatabaseErrorKind::IoFailure:
                return TDesfecho::Encerra;
            default:
                return e.IsKeyCollision() ? TDesfecho::ChaveColidiu : TDesfecho::Recusa;
        }
    } catch (const Exception&) {
        return TDesfecho::Recusa;
    } catch (...) {
        return TDesfecho::Encerra;
    }
}

std::string MotivoEncerramento(std::exception_ptr falha) {
    try {
        std::rethrow_exception(Raiz(falha));
    } catch (const EDatabaseError& e) {
        return DatabaseErrorKindName(e.Kind());
    } catch (...) {
        return "falha do programa";
    }
}

}  // namespace UImportador

TImportador::TImportador(TRotinaImportacao& rotina, TSQLConnection& destino, IProgressoImportacao* progresso)
    : ArquivoLog(UDataModule::ArquivoLogImportacao), FRotina(rotina), FDestino(destino), FProgresso(progresso) {}

TResultadoImportacao TImportador::Executa(TMemDataSet& dataSet) {
    using UImportador::TDesfecho;
    TResultadoImportacao resultado;
    resultado.Total = dataSet.RecordCount();
    if (Perguntas != nullptr) {
        const std::string pergunta = FRotina.PerguntaReimportacao();
        if (!pergunta.empty() && !Perguntas->Confirma(pergunta)) {
            resultado.Cancelada = true;
            return resultado;
        }
    }
    const std::string rotina = FRotina.ClassType()->Descricao();
    const TTransactionDesc desc = DescritorImportacao();
    UMapaLeitura::Prepara(FRotina.ClasseLeitor, dataSet);

    // One row inside its savepoint, counted as written, passed over or
    // refused.
    auto importaLinha = [&](int linha) {
        for (int tentativa = 1;; ++tentativa) {
            FDestino.StartSavepoint(kSavepointLinha);
            TiraNotasDaLinha();
            std::exception_ptr falha;
            bool gravada = false;
            try {
                gravada = FRotina.ImportaLinha(dataSet);
            } catch (...) {
                falha = std::current_exception();
            }
            if (!falha) {
                // Kept: the next row's savepoint of the same name releases
                // it (so does the commit), one statement less a row.
                if (gravada) {
                    ++resultado.Gravadas;
                } else {
                    ++resultado.Puladas;
                }
                for (std::string& nota : TiraNotasDaLinha()) {
                    TLinhaRecusada anotada{rotina, linha, {}, std::move(nota)};
                    if (!ArquivoLog.empty()) {
                        UDataModule::AcrescentaLinha(ArquivoLog, rotina + ": " + TextoRecusa(anotada));
                    }
                    resultado.Anotadas.push_back(std::move(anotada));
                    if (FProgresso) {
                        FProgresso->LinhaAnotada(resultado.Anotadas.back());
                    }
                }
                return;
            }
            // The row's text is taken before anything else runs on the
            // connection.
            TLinhaRecusada recusada{rotina, linha, Chave(falha), Mensagem(falha)};
            TDesfecho desfecho = UImportador::Desfecho(falha);
            if (desfecho == TDesfecho::Encerra) {
                throw EImportacaoEncerrada(
                    SysUtils::Format("Importação encerrada na linha %d de %d (%s): %s",
                                     {linha, resultado.Total, UImportador::MotivoEncerramento(falha),
                                      recusada.Mensagem}),
                    linha, falha);
            }
            FDestino.RollbackToSavepoint(kSavepointLinha);
            FDestino.ReleaseSavepoint(kSavepointLinha);
            if (desfecho == TDesfecho::ChaveColidiu && tentativa == 1) {
                // Another writer took the key: the keys are read again and
                // the row runs once more.
                DovKeys::ForgetAll();
                continue;
            }
            if (!ArquivoLog.empty()) {
                UDataModule::AcrescentaLinha(ArquivoLog, rotina + ": " + TextoRecusa(recusada));
            }
            resultado.Recusadas.push_back(recusada);
            if (FProgresso) {
                FProgresso->LinhaRecusada(resultado.Recusadas.back());
            }
            return;
        }
    };

    // What the pre-steps changed in the target is put back however the
    // import ends; when it ends in a failure, that failure is the one to
    // report.
    try {
        // A note made before this import is no step's of it.
        TiraNotasDaLinha();
        FRotina.Iniciar();
        // What the steps before the rows refused (a row of a copy, which
        // logged it) is listed ahead of the rows, under no row of its own.
        for (std::string& nota : TiraNotasDaLinha()) {
            resultado.Anotadas.push_back(TLinhaRecusada{rotina, 0, {}, std::move(nota)});
            if (FProgresso) {
                FProgresso->LinhaAnotada(resultado.Anotadas.back());
            }
        }
        TCursorDeEspera cursor;
        // Counted from 1 and grown after every row, failed rows included: the
        // commits are due after rows 999, 1999, ..., each made once the next
        // row no longer adds to the document the row before it was in.
        int contador = 1;
        bool commitDevido = false;
        try {
            DovKeys::TImportacao chaves(FDestino);
            UCodigoOrigem::TCodigosDaImportacao codigos(FDestino);
            FDestino.StartTransaction(desc);
            dataSet.First();
            while (!dataSet.Eof()) {
                if (FProgresso && FProgresso->PararSolicitado()) {
                    resultado.Interrompida = true;
                    break;
                }
                importaLinha(resultado.Processadas + 1);
                ++resultado.Processadas;
                dataSet.Next();
                if (FProgresso) {
                    FProgresso->LinhaProcessada(resultado.Processadas, resultado.Total);
                }
                ++contador;
                if (contador % LinhasPorBloco == 0) {
                    commitDevido = true;
                }
                if (commitDevido && (dataSet.Eof() || !FRotina.ContinuaDocumento(dataSet))) {
                    FDestino.Commit(desc);
                    FDestino.StartTransaction(desc);
                    commitDevido = false;
                }
            }
            FDestino.Commit(desc);
        } catch (...) {
            if (FDestino.Connected() && FDestino.InTransaction()) {
                try {
                    FDestino.Rollback(desc);
                } catch (const std::exception&) {
                    // The connection may be gone: the failure that brought us
                    // here is the one to report.
                }
            }
            throw;
        }
        FRotina.Finalizar();
    } catch (...) {
        try {
            FRotina.Encerrar();
        } catch (const std::exception&) {
            // What could not be put back is the closing steps' to keep for
            // the next start.
        }
        throw;
    }
    FRotina.Encerrar();
    return resultado;
}
