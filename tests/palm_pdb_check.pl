#!/usr/bin/perl
# Loads the example folio's database with Palm::PDB, a reader that is not ours,
# and checks its header and its record list against what the compiler promises.
use strict;
use warnings;
use File::Temp qw(tempdir);
use File::Copy qw(copy);
use Palm::PDB;
use Palm::Raw;  # takes records of every type as raw bytes

my $examples = shift or die "usage: palm_pdb_check.pl EXAMPLES_DIR\n";
my $build = $ENV{FOLIOBUILD} or die "FOLIOBUILD not set\n";
my $dir = tempdir(CLEANUP => 1);
copy("$examples/$_", "$dir/$_") or die "copy $_: $!\n" for qw(tour.txt art.pdb);
system("cd '$dir' && '$build' tour.txt -q >/dev/null") == 0 or die "foliobuild failed\n";

my $failures = 0;
sub check {
    my ($ok, $what) = @_;
    print(($ok ? "ok" : "not ok"), " - $what\n");
    $failures++ unless $ok;
}

my $pdb = Palm::PDB->new;
$pdb->Load("$dir/tour.pdb");
check($pdb->{name} eq "Folio Tour", "database name");
check($pdb->{type} eq "Vfol" && $pdb->{creator} eq "Vrnl", "type and creator codes");
check($pdb->{attributes}{Backup} || $pdb->{attributes}{backup}, "backup attribute");
check($pdb->{version} == 0 && $pdb->{modnum} == 1, "version and modification number");
check($pdb->{ctime} == $pdb->{mtime} && $pdb->{mtime} == $pdb->{baktime}, "the three fixed dates");

my @records = @{$pdb->{records}};
my @tags = map { substr($_->{data}, 0, 4) } @records;
check(@records == 40, "record count (" . scalar(@records) . ")");
check($tags[0] eq "CTAB" && length($records[0]{data}) == 268, "pair table first");
check(join(",", @tags[1 .. 3]) eq "TRES,CREC,TRES", "text resources next, the compressed one as CREC");
check((grep { $_ eq "IHDR" || $_ eq "CREC" } @tags[4 .. 36]) == 33, "one record per object");
check(join("", map { substr($_->{data}, 0, 4) } @records[37 .. 39]) eq "PNT\x02PNT\x01PNT\x00",
      "image records last, in reverse order");
check(!grep({ $_->{attributes}{dirty} || $_->{id} } @records), "record attributes and unique IDs are 0");

my $passed = 11 - $failures;
print "$passed passed, $failures failed\n";
exit($failures ? 1 : 0);
