#pragma once
// Runs one import routine over the rows of a data set, with or without a
// window: the pre-steps (outside any transaction), one transaction with a
// commit every 1000 rows (put off while the next row adds to the document,
// an invoice or an order, that the last row was in, so that a kill never
// leaves part of one), a savepoint around each row (released when the
// row succeeds, rolled back to when it fails, so a refused row leaves
// nothing of itself), the final commit, the post-steps, and the closing
// steps however the import ended.
//
// A row's own fault (a business, validation or conversion failure, or a
// database refusal of that row's values) refuses the row: it is recorded
// (routine, row number, source key, message), written to the import log and
// the import goes on. A failure that no single row causes (the connection
// is gone, the database cannot write its files, a programming fault) ends
// the import at once, raising EImportacaoEncerrada: otherwise each of the
// remaining rows would be refused with the same error. A row whose key
// collided with one taken meanwhile runs once more after the key notes are
// read again. A row the routine passes over on purpose is counted apart from
// the written and the refused ones, and leaves no line in the log. The
// notes a written row left (URecusaLinha's AnotaLinha) are listed and
// logged as a refused row is, without refusing it.

#include "platform/Exception.h"

#include <exception>
#include <string>
#include <vector>

class IPerguntasOrigem;
class TMemDataSet;
class TRotinaImportacao;
class TSQLConnection;

// One refused row.
struct TLinhaRecusada {
    std::string Rotina;    // the routine's description ("Clientes")
    int Linha = 0;         // 1 for the data set's first row
    std::string Chave;     // the record's key the routine named ("" when it named none)
    std::string Mensagem;  // the routine's text ("Cliente: 7 Mensagem: ...")
};

// Each row run is counted once, as written, passed over or refused.
struct TResultadoImportacao {
    int Total = 0;             // rows of the data set
    int Processadas = 0;       // rows run: written, passed over or refused
    int Gravadas = 0;          // rows the routine wrote
    int Puladas = 0;           // rows the routine passed over on purpose, neither written nor refused
    bool Interrompida = false;  // stopped on request before the last row
    bool Cancelada = false;     // not begun: the question before it was answered No
    std::vector<TLinhaRecusada> Recusadas;
    // Notes of rows that were written all the same (AnotaLinha), in row
    // order: one entry per note; those of the steps before the rows (a
    // copy's refused rows) first, under row 0.
    std::vector<TLinhaRecusada> Anotadas;
};

// What the runner tells whoever watches an import (the conversion screen, a
// test). The stop request is read once per row, before it.
class IProgressoImportacao {
public:
    virtual bool PararSolicitado() = 0;
    // After each row, refused or not.
    virtual void LinhaProcessada(int Processadas, int Total) = 0;
    virtual void LinhaRecusada(const TLinhaRecusada& Linha) = 0;
    // A note of a row that was written (nothing here).
    virtual void LinhaAnotada(const TLinhaRecusada& Linha) { (void)Linha; }

protected:
    ~IProgressoImportacao() = default;
};

// An import ended by a failure of the whole import, not of its row. The
// rows committed before it stay; the open block of rows was rolled back;
// the post-steps did not run, the closing steps did.
class EImportacaoEncerrada : public Exception {
public:
    EImportacaoEncerrada(std::string mensagem, int linha, std::exception_ptr causa)
        : Exception(std::move(mensagem)), Linha(linha), Causa(std::move(causa)) {}
    int Linha;                 // the row being run
    std::exception_ptr Causa;  // the failure itself
};

class TImportador {
public:
    // The routine runs on the target connection destino; progresso may be
    // nullptr (nothing watches and nobody stops it).
    TImportador(TRotinaImportacao& rotina, TSQLConnection& destino, IProgressoImportacao* progresso = nullptr);

    // Rows per transaction: a commit follows rows 999, 1999, ..., or the
    // last row of the document such a row is in.
    static constexpr int LinhasPorBloco = 1000;

    // Where refused rows are appended ("" writes none): the import log
    // beside the error log unless changed.
    std::string ArquivoLog;

    // Who is asked, before anything runs, whether an import goes on when
    // the table it writes already holds rows an earlier import wrote
    // (TRotinaImportacao::PerguntaReimportacao): No, or no answer, ends it
    // there, Cancelada. nullptr: nobody is asked and the import runs.
    IPerguntasOrigem* Perguntas = nullptr;

    // Runs the import over the data set from its first row. Failures
    // outside the rows (a pre-step, a commit, a post-step) pass on, after
    // the open block is rolled back; a failure that ends the import raises
    // EImportacaoEncerrada. The closing steps run in either case, and a
    // failure of theirs passes on only when the import itself succeeded.
    TResultadoImportacao Executa(TMemDataSet& dataSet);

private:
    TRotinaImportacao& FRotina;
    TSQLConnection& FDestino;
    IProgressoImportacao* FProgresso;
};

namespace UImportador {
// How a row's failure is taken.
enum class TDesfecho {
    Recusa,          // the row is refused, the import goes on
    ChaveColidiu,    // the key was taken: read the keys again, run the row once more
    Encerra,         // the import ends
};
// Judged by the innermost failure (a routine's row error carries the one it
// wraps): our own exceptions refuse the row, except database failures of
// the kinds "connection lost" and "I/O failure"; any other exception (a
// standard one that is not ours, or one of no known type) is a programming
// fault and ends the import.
TDesfecho Desfecho(std::exception_ptr falha);
// Why the import ends, as the message says it: "conexão perdida",
// "falha de E/S", "falha do programa".
std::string MotivoEncerramento(std::exception_ptr falha);
}  // namespace UImportador
